#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "CDebugMonitor.h"
#include "CHandle.h"
#include "CMappedView.h"

namespace {

// What a debug viewer leaves behind when it stops while a writer still holds
// its objects: the shared buffer and its events exist and nobody serves them.
// Writes that go the system's way find "buffer ready" set here, so they
// consume it and set "data ready" at once instead of waiting for a viewer.
class AbandonedViewer {
public:
    AbandonedViewer()
    {
        m_bufferReady.Attach(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
        m_dataReady.Attach(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
        m_mapping.Attach(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                            L"DBWIN_BUFFER"));
        if (m_mapping)
            m_view.Attach(MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, 4096));
        if (m_bufferReady)
            SetEvent(m_bufferReady.Get());
    }
    bool Ready() const { return m_bufferReady && m_dataReady && m_view; }

    // True when a write went through the shared buffer since the last call.
    bool Written()
    {
        if (WaitForSingleObject(m_dataReady.Get(), 0) != WAIT_OBJECT_0)
            return false;
        SetEvent(m_bufferReady.Get());
        return true;
    }
    const char* Text() const { return static_cast<const char*>(m_view.Get()) + sizeof(DWORD); }

private:
    CHandle m_bufferReady;
    CHandle m_dataReady;
    CHandle m_mapping;
    CMappedView m_view;
};

// Newer Windows raise this for OutputDebugStringW, with the text in both forms.
void RaiseWidePrint(const wchar_t* wide, const char* narrow)
{
    const ULONG_PTR arguments[4] = {wcslen(wide) + 1, reinterpret_cast<ULONG_PTR>(wide),
                                    strlen(narrow) + 1, reinterpret_cast<ULONG_PTR>(narrow)};
    RaiseException(0x4001000A, 0, 4, arguments);
}

}  // namespace

// Each message is in by the time its write returns, whatever wrote it.
TEST(DebugMonitor, TakesEachMessageBeforeItsWriteReturns)
{
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* expected;
    };
    const Case cases[] = {
        {"narrow", [] { OutputDebugStringA("Narrow line\r\n"); }, "Narrow line\r\n"},
        {"wide", [] { OutputDebugStringW(L"Wide line\r\n"); }, "Wide line\r\n"},
        {"no line end", [] { OutputDebugStringA("no line end"); }, "no line end"},
        {"empty", [] { OutputDebugStringA(""); }, ""},
        {"another thread",
         [] { std::thread([] { OutputDebugStringA("From another thread\r\n"); }).join(); },
         "From another thread\r\n"},
        {"wide as newer Windows raise it", [] { RaiseWidePrint(L"Raised wide\r\n", "Raised wide\r\n"); },
         "Raised wide\r\n"},
    };
    CDebugMonitor monitor;
    std::wstring error;
    ASSERT_TRUE(monitor.Start(error));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        monitor.Clear();
        c.write();
        EXPECT_EQ(std::vector<std::string>{c.expected}, monitor.Lines());
    }
}

TEST(DebugMonitor, FindsMessagesInOrder)
{
    CDebugMonitor monitor;
    std::wstring error;
    ASSERT_TRUE(monitor.Start(error));
    const char* written[] = {"one\r\n", "two\r\n", "one\r\n", "three"};
    for (const char* text : written)
        OutputDebugStringA(text);
    ASSERT_TRUE(monitor.Sync());

    EXPECT_EQ(std::vector<std::string>(written, written + 4), monitor.Lines());
    EXPECT_EQ(2, monitor.Count("one\r\n"));
    EXPECT_EQ(0, monitor.Count("one"));
    EXPECT_EQ(1, monitor.IndexOf("two\r\n"));
    EXPECT_EQ(2, monitor.IndexOf("one\r\n", 1));
    EXPECT_EQ(-1, monitor.IndexOf("two\r\n", 2));

    monitor.Clear();
    OutputDebugStringA("after clear");
    EXPECT_EQ(std::vector<std::string>{"after clear"}, monitor.Lines());
}

// Many writers at once: none is lost and each one's messages keep their order.
TEST(DebugMonitor, KeepsEveryWritersMessagesInOrder)
{
    CDebugMonitor monitor;
    std::wstring error;
    ASSERT_TRUE(monitor.Start(error));
    const int kWriters = 4;
    const int kEach = 500;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            for (int i = 0; i < kEach; ++i)
                OutputDebugStringA((std::to_string(w) + " " + std::to_string(i)).c_str());
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    std::vector<int> next(kWriters, 0);
    for (const std::string& line : monitor.Lines()) {
        const int w = std::stoi(line);
        ASSERT_EQ(std::to_string(w) + " " + std::to_string(next[w]), line);
        ++next[w];
    }
    EXPECT_EQ(std::vector<int>(kWriters, kEach), next);
}

TEST(DebugMonitor, OneCaptureAtATimeInAProcess)
{
    CDebugMonitor first;
    CDebugMonitor second;
    std::wstring error;
    ASSERT_TRUE(first.Start(error));
    EXPECT_FALSE(second.Start(error));
    EXPECT_FALSE(error.empty());
    first.Stop();
    OutputDebugStringA("between the captures");
    ASSERT_TRUE(second.Start(error));
    OutputDebugStringA("second\r\n");
    EXPECT_EQ(std::vector<std::string>{"second\r\n"}, second.Lines());
    EXPECT_TRUE(first.Lines().empty());
}

// The capture never waits on the objects that a viewer of the prefix
// abandoned, nor writes into them; once it stops, writes go the system's
// way again, where an external viewer finds them.
TEST(DebugMonitor, LeavesTheSharedDebugOutputAloneWhileItRuns)
{
    AbandonedViewer viewer;
    ASSERT_TRUE(viewer.Ready());
    {
        CDebugMonitor monitor;
        std::wstring error;
        ASSERT_TRUE(monitor.Start(error));
        OutputDebugStringA("captured");
        OutputDebugStringW(L"captured wide");
        EXPECT_FALSE(viewer.Written());
        EXPECT_EQ(2u, monitor.Lines().size());
    }
    OutputDebugStringA("not captured");
    ASSERT_TRUE(viewer.Written());
    EXPECT_STREQ("not captured", viewer.Text());
}
