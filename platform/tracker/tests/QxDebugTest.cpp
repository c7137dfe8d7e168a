// Trace output, captured from this process through the debug-output
// protocol (DBWIN_BUFFER and its two events).
#include <windows.h>

#include <string.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "QxDebug.h"
#include "UniqueHandle.h"

namespace {

class DebugCapture {
public:
    DebugCapture()
    {
        m_bufferReady.Attach(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
        m_dataReady.Attach(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
        // INVALID_HANDLE_VALUE backs the 4096-byte mapping with the paging file; the view below is
        // read-only because the listener only reads what writers put there.
        m_mapping.Attach(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER"));
        if (m_mapping)
            m_view.Attach(MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, 4096));
        // Manual-reset, so once the destructor sets it, it stays set for every later wait of the
        // worker.
        m_stop.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // The worker starts only when every handle was made; Ready reports exactly that, and the
        // destructor signals and joins only a started thread.
        if (m_view && m_bufferReady && m_dataReady && m_stop)
            m_thread = std::thread([this] { Run(); });
    }

    ~DebugCapture()
    {
        if (m_thread.joinable()) {
            SetEvent(m_stop.Get());
            m_thread.join();
        }
    }

    bool Ready() const { return m_thread.joinable(); }

    // Lines of this process, in arrival order, once count of them came.
    std::vector<std::string> Take(size_t count, DWORD timeoutMs = 10000)
    {
        // GetTickCount is unsigned, so the difference stays right across its wrap. On timeout the
        // lines that came are returned anyway, possibly fewer than count, so the caller's size
        // check fails instead of hanging.
        const DWORD start = GetTickCount();
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_lines.size() >= count || GetTickCount() - start > timeoutMs) {
                    std::vector<std::string> out(m_lines.begin(), m_lines.end());
                    // Clearing makes each Take start from lines that came after the previous Take.
                    m_lines.clear();
                    return out;
                }
            }
            // The lock is released before sleeping so the worker can add lines meanwhile.
            Sleep(5);
        }
    }

private:
    void Run()
    {
        // Stop comes first: when both are signalled WaitForMultipleObjects reports the lowest
        // index, so stop wins and the loop ends; a failed wait ends it too.
        const HANDLE waits[2] = { m_stop.Get(), m_dataReady.Get() };
        // Signalling buffer-ready tells a writer the buffer is free; after each record it is
        // signalled again at the bottom, once the text has been copied out.
        SetEvent(m_bufferReady.Get());
        while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            const char* p = static_cast<const char*>(m_view.Get());
            DWORD pid;
            // A record is the writer's process id as a DWORD, then the text; memcpy reads the id
            // without assuming alignment.
            memcpy(&pid, p, sizeof(pid));
            if (pid == GetCurrentProcessId()) {
                std::lock_guard<std::mutex> lock(m_lock);
                // strnlen keeps the text within the rest of the 4096-byte view when no terminator
                // is there.
                m_lines.emplace_back(p + sizeof(DWORD), strnlen(p + sizeof(DWORD), 4096 - sizeof(DWORD)));
            }
            SetEvent(m_bufferReady.Get());
        }
    }

    CKernelHandle m_bufferReady;
    CKernelHandle m_dataReady;
    CKernelHandle m_mapping;
    CKernelHandle m_stop;
    CMappedView m_view;
    std::thread m_thread;
    std::mutex m_lock;
    std::deque<std::string> m_lines;
};

TEST(QxDebugTest, FormatsOneLinePerCall)
{
    DebugCapture capture;
    ASSERT_TRUE(capture.Ready());
    int field = 0;
    // Each call must give exactly one captured line, formatted as printf would.
    QxDebug::QXDOUT0("PipeThreadProc\r\n");
    QxDebug::QXDOUT0("PipeThreadProc: %d bytes read, %d bytes expected\r\n", 20, 36);
    QxDebug::QXDOUT0("RingThreadProc: CreateFile (pipe) failed: %x, %s\n", 0xE7u, "All pipe instances are busy.");
    QxDebug::QXDOUT0("Point: %f  %f  %f  , Button State %d, Ori: %f %f %f\r\n", 1.5, -2.0, 0.25, 1, 10.0, 20.0, 30.0);
    // The address is cut to unsigned for %x; the expected line is built the same way with snprintf
    // below.
    QxDebug::QXDOUT0("pPos: %x\r\n", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&field)));
    QxDebug::QXDOUT0("100%% done\n");

    char address[32];
    snprintf(address, sizeof(address), "pPos: %x\r\n", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&field)));
    const std::vector<std::string> expected = {
        "PipeThreadProc\r\n",
        "PipeThreadProc: 20 bytes read, 36 bytes expected\r\n",
        "RingThreadProc: CreateFile (pipe) failed: e7, All pipe instances are busy.\n",
        "Point: 1.500000  -2.000000  0.250000  , Button State 1, Ori: 10.000000 20.000000 30.000000\r\n",
        address,
        "100% done\n",
    };
    EXPECT_EQ(expected, capture.Take(expected.size()));
}

TEST(QxDebugTest, OverlongTextIsCutNotOverrun)
{
    DebugCapture capture;
    ASSERT_TRUE(capture.Ready());
    const std::string longText(10000, 'x');
    // 10000 characters exceed the 4096-byte buffer; the checks accept any cut between 1000
    // characters and the full text, as long as only x's remain and the next line still arrives
    // whole.
    QxDebug::QXDOUT0("%s|tail", longText.c_str());
    QxDebug::QXDOUT0("after\n");
    const std::vector<std::string> lines = capture.Take(2);
    ASSERT_EQ(2u, lines.size());
    EXPECT_GT(lines[0].size(), 1000u);
    EXPECT_LT(lines[0].size(), longText.size());
    EXPECT_EQ(std::string::npos, lines[0].find_first_not_of('x'));
    EXPECT_EQ("after\n", lines[1]);
}

TEST(QxDebugTest, LinesOfConcurrentThreadsStayWhole)
{
    DebugCapture capture;
    ASSERT_TRUE(capture.Ready());
    const int threads = 4, perThread = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                QxDebug::QXDOUT0("thread %d line %d of %s\r\n", t, i, "the test");
        });
    }
    for (std::thread& w : workers)
        w.join();

    // Take waits for all 200 lines, or returns what came by its timeout.
    const std::vector<std::string> lines = capture.Take(threads * perThread);
    ASSERT_EQ(static_cast<size_t>(threads * perThread), lines.size());
    std::vector<int> next(threads, 0);
    for (const std::string& line : lines) {
        int t = -1, i = -1;
        char tail[32] = "";
        // sscanf returns 3 only when the whole pattern matches; %31[^\r] takes the tail up to the
        // carriage return, so text of two threads mixed in one line fails here.
        ASSERT_EQ(3, sscanf(line.c_str(), "thread %d line %d of %31[^\r]", &t, &i, tail)) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(next[t]++, i) << line;   // each thread's lines in its order
        EXPECT_STREQ("the test", tail);
    }
}

} // namespace
