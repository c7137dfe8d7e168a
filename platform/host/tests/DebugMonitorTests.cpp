#include <gtest/gtest.h>

#include <thread>

#include "CDebugMonitor.h"

TEST(DebugMonitor, CapturesNarrowAndWideTextExactly)
{
    CDebugMonitor monitor;
    std::wstring error;
    ASSERT_TRUE(monitor.Start(error));
    OutputDebugStringA("Narrow line\r\n");
    OutputDebugStringW(L"Wide line\r\n");
    OutputDebugStringA("no line end");
    std::thread other([] { OutputDebugStringA("From another thread\r\n"); });
    other.join();
    ASSERT_TRUE(monitor.Sync());

    const std::vector<std::string> expected = {"Narrow line\r\n", "Wide line\r\n", "no line end",
                                               "From another thread\r\n"};
    EXPECT_EQ(expected, monitor.Lines());
    EXPECT_EQ(1, monitor.Count("Wide line\r\n"));
    EXPECT_EQ(0, monitor.Count("Wide line"));
    EXPECT_EQ(1, monitor.IndexOf("Wide line\r\n"));
    EXPECT_EQ(-1, monitor.IndexOf("Narrow line\r\n", 1));

    monitor.Clear();
    OutputDebugStringA("After clear\r\n");
    ASSERT_TRUE(monitor.Sync());
    EXPECT_EQ(std::vector<std::string>{"After clear\r\n"}, monitor.Lines());
}

TEST(DebugMonitor, OnlyOneCaptureAtATime)
{
    CDebugMonitor first;
    CDebugMonitor second;
    std::wstring error;
    ASSERT_TRUE(first.Start(error));
    EXPECT_FALSE(second.Start(error));
    EXPECT_FALSE(error.empty());
    first.Stop();
    EXPECT_TRUE(second.Start(error));
    OutputDebugStringA("second\r\n");
    ASSERT_TRUE(second.Sync());
    EXPECT_EQ(1, second.Count("second\r\n"));
}
