// The frame reader as a component: no plug-in and no host, only a stub owner
// that answers what the reader asks and keeps the rays it is handed, and the
// test's own server end of the tracker's pipe. Every case runs in this one
// process, one after the other, so each reader inherits whatever the one
// before it left in the module.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CDebugMonitor.h"
#include "CPipeReader.h"
#include "ProgramFolder.h"
#include "TestPipeServer.h"

namespace {

class CStubOwner : public IPipeReaderOwner {
public:
    struct Ray {
        int frame;  // the position's x, which the test's frames set to their number
        unsigned int flags;
        ON_3dRay ray;
        int pointLinesBefore;  // "Point: " trace lines captured when the ray came
    };

    // Where the owner looks for the reader's trace lines as each ray comes.
    CDebugMonitor* traces = nullptr;

    std::atomic<bool> running{true};
    std::atomic<bool> enabled{true};
    std::atomic<bool> leftLoop{false};
    std::atomic<bool> ended{false};
    std::atomic<int> counted{0};
    // Set to hold the reader inside its hand-over until it is reset.
    std::atomic<bool> hold{false};
    std::atomic<bool> holding{false};

    std::vector<Ray> Rays()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_rays;
    }

    bool KeepReading() const override { return running; }
    void OnReaderLeftLoop() override
    {
        running = false;
        leftLoop = true;
    }
    bool IsDigitizerEnabled() const override { return enabled; }
    LONG FrameSize() const override { return 36; }
    SmoothingLevel Smoothing() const override { return SmoothingLevel::Off; }
    LONG EnableCount() const override { return 1; }
    void SendFrameRay(const ON_3dRay& ray, unsigned int flags) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const bool numbered = std::fabs(ray.m_P.x) < 1e6;
            int pointLines = 0;
            if (traces) {
                for (const std::string& line : traces->Lines())
                    pointLines += line.compare(0, 7, "Point: ") == 0;
            }
            m_rays.push_back({numbered ? static_cast<int>(ray.m_P.x) : -1, flags, ray, pointLines});
        }
        while (hold) {
            holding = true;
            Sleep(1);
        }
        holding = false;
    }
    void CountFrame() override { ++counted; }
    void OnReaderEnded() override { ended = true; }

private:
    std::mutex m_lock;
    std::vector<Ray> m_rays;
};

template <typename Predicate>
bool WaitFor(Predicate done, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(2);
    }
    return true;
}

std::vector<unsigned char> Bytes(int n, int sty = 0, size_t count = 36)
{
    std::vector<unsigned char> frame = CTestPipeServer::Frame(n, sty);
    frame.resize(count);
    return frame;
}

// A frame with the position and orientation given, as float values.
std::vector<unsigned char> FrameAt(const float (&pos)[3], const float (&ori)[3], int sty = 0)
{
    std::vector<unsigned char> frame(36, 0);
    memcpy(&frame[8], pos, 12);
    memcpy(&frame[20], &sty, 4);
    memcpy(&frame[24], ori, 12);
    return frame;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kFloatMax = std::numeric_limits<float>::max();

// What a case does once its reader runs, and what it must have seen.
struct Session {
    CStubOwner& owner;
    CTestPipeServer& pipe;
    CPipeReader& reader;
    CDebugMonitor& traces;

    bool Write(const std::vector<unsigned char>& bytes)
    {
        return pipe.Write(bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    bool RaysReach(size_t count)
    {
        return WaitFor([&] { return owner.Rays().size() >= count; });
    }
    bool Traced(const char* line)
    {
        return WaitFor([&] {
            traces.Sync();
            return traces.Count(line) > 0;
        });
    }
    // The reader has read everything written so far.
    bool Drained() { return reader.WaitUntilDrained(5000); }
};

struct ReaderCase {
    const char* name;
    bool serverPresent;
    std::function<void(Session&)> run;
    std::vector<int> rays;            // frame numbers handed over, in order
    std::vector<unsigned int> flags;  // their flags
    std::vector<std::pair<const char*, int>> traceCounts;
};

const char kReadFailed[] = "PipeThreadProc: ReadPipe Failed\r\n";

class PipeReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        ASSERT_TRUE(m_traces.Start(error));
    }
    void TearDown() override { m_traces.Stop(); }

    CDebugMonitor m_traces;
};

TEST_F(PipeReader, HandsOverWholeFramesOnlyAndEndsOnRequest)
{
    const ReaderCase cases[] = {
        {"whole frames, the button word as the flag",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(Bytes(1)));
             ASSERT_TRUE(s.Write(Bytes(2, 1)));
             ASSERT_TRUE(s.Write(Bytes(3, 2)));
             ASSERT_TRUE(s.RaysReach(3));
             // While the output flows, a pressed frame's lines go out
             // before its ray reaches the owner.
             EXPECT_EQ(s.owner.Rays()[1].pointLinesBefore, 1);
         },
         {1, 2, 3},
         {0, 1, 0},
         {{"pPos: ", 1}, {"Point: 2.000000  2.250000  2.500000  , Button State 1", 1}}},
        {"a short read into an empty pipe is traced and dropped",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(Bytes(1, 0, 20)));
             ASSERT_TRUE(s.Traced("PipeThreadProc: 20 bytes read, 36 bytes expected\r\n"));
             // After a short read the reader drops whatever waits; the next
             // frame is written once it waits on an empty pipe again.
             ASSERT_TRUE(s.Drained());
             ASSERT_TRUE(s.Write(Bytes(2)));
             ASSERT_TRUE(s.RaysReach(1));
         },
         {2},
         {0},
         {{"PipeThreadProc: 20 bytes read, 36 bytes expected\r\n", 1}}},
        {"a torn frame in a backlog drops the backlog, never a straddling ray",
         true,
         [](Session& s) {
             s.owner.hold = true;
             ASSERT_TRUE(s.Write(Bytes(1)));
             ASSERT_TRUE(WaitFor([&] { return s.owner.holding.load(); }));
             ASSERT_TRUE(s.Write(Bytes(2, 0, 20)));
             ASSERT_TRUE(s.Write(Bytes(3)));
             ASSERT_TRUE(s.Write(Bytes(4)));
             s.owner.hold = false;
             ASSERT_TRUE(s.Traced("PipeThreadProc: 92 bytes dropped to find the next frame\r\n"));
             ASSERT_TRUE(s.Write(Bytes(5)));
             ASSERT_TRUE(s.RaysReach(2));
         },
         {1, 5},
         {0, 0},
         {{"PipeThreadProc: 92 bytes dropped to find the next frame\r\n", 1}}},
        {"the digitizer disabled: frames are taken and dropped without a trace",
         true,
         [](Session& s) {
             s.owner.enabled = false;
             ASSERT_TRUE(s.Write(Bytes(1, 1)));
             ASSERT_TRUE(s.Write(Bytes(2, 1)));
             ASSERT_TRUE(s.Drained());
             s.owner.enabled = true;
             ASSERT_TRUE(s.Write(Bytes(3)));
             ASSERT_TRUE(s.RaysReach(1));
         },
         {3},
         {0},
         {{"pPos: ", 0}}},
        {"a stop during a pending read ends the reader with one failed read at most",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(Bytes(1)));
             ASSERT_TRUE(s.RaysReach(1));
             ASSERT_TRUE(s.Drained());  // the reader now waits on an empty pipe
         },
         {1},
         {0},
         {}},
        {"positions that are not numbers never reach the owner; one trace a run",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(Bytes(1)));
             ASSERT_TRUE(s.Write(FrameAt({kNaN, 0, 0}, {0, 0, 1}, 1)));
             ASSERT_TRUE(s.Write(FrameAt({0, kInf, 0}, {0, 0, 1})));
             ASSERT_TRUE(s.Write(FrameAt({0, 0, -kInf}, {0, 0, 1}, 1)));
             ASSERT_TRUE(s.Write(Bytes(2)));
             ASSERT_TRUE(s.RaysReach(2));
             // A run still going when the reader ends is told then.
             ASSERT_TRUE(s.Write(FrameAt({kNaN, kNaN, kNaN}, {0, 0, 1})));
             ASSERT_TRUE(s.Drained());
         },
         {1, 2},
         {0, 0},
         {{"PipeThreadProc: 3 frames not handed over: their position is not a number\r\n", 1},
          {"PipeThreadProc: 1 frames not handed over: their position is not a number\r\n", 1},
          {"pPos: ", 0}}},
        {"a finite position however large, with any orientation, passes as it is",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(FrameAt({kFloatMax, -kFloatMax, 0}, {kNaN, kInf, 0})));
             ASSERT_TRUE(s.RaysReach(1));
             const ON_3dRay ray = s.owner.Rays()[0].ray;
             EXPECT_EQ(ray.m_P.x, static_cast<double>(kFloatMax));
             EXPECT_EQ(ray.m_P.y, -static_cast<double>(kFloatMax));
             EXPECT_TRUE(std::isnan(ray.m_V.x));
             EXPECT_EQ(ray.m_V.y, static_cast<double>(kInf));
         },
         {-1},
         {0},
         {{"PipeThreadProc: 1 frames not handed over", 0}}},
        {"a pipe that never opens: one trace and the thread ends",
         false,
         [](Session& s) {
             ASSERT_TRUE(WaitFor([&] { return s.owner.ended.load(); }));
         },
         {},
         {},
         {{"RingThreadProc: CreateFile (pipe) failed: 2, ", 1}, {"PipeThreadProc: ", 0}}},
    };

    CPipeReader reader;
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_traces.Clear();
        CStubOwner owner;
        owner.traces = &m_traces;
        CTestPipeServer pipe;
        if (c.serverPresent) {
            ASSERT_TRUE(pipe.Create());
        }

        DWORD threadId = 0;
        ASSERT_TRUE(reader.Start(owner, threadId));
        EXPECT_NE(threadId, 0u);
        ASSERT_TRUE(reader.Release());
        if (c.serverPresent) {
            ASSERT_TRUE(pipe.WaitForReader(5000));
            // Each case begins with the reader waiting on an empty pipe, so
            // that its first write is read alone.
            ASSERT_TRUE(reader.WaitUntilDrained(5000));
        }

        Session session{owner, pipe, reader, m_traces};
        c.run(session);

        ASSERT_TRUE(m_traces.Sync());
        const int failedBeforeStop = m_traces.Count(kReadFailed);
        owner.running = false;
        reader.Stop();
        ASSERT_EQ(WaitForSingleObject(reader.Thread(), 5000), WAIT_OBJECT_0);
        EXPECT_TRUE(owner.ended);
        // A reader that never opened its pipe never entered its loop.
        EXPECT_EQ(owner.leftLoop.load(), c.serverPresent);
        reader.Forget();
        EXPECT_EQ(reader.Thread(), nullptr);
        pipe.Close();

        ASSERT_TRUE(m_traces.Sync());
        EXPECT_EQ(m_traces.Count("PipeThreadProc\r\n"), 1);
        EXPECT_LE(m_traces.Count(kReadFailed) - failedBeforeStop, 1)
            << "a stop ends the read wait at once";

        std::vector<int> frames;
        std::vector<unsigned int> flags;
        for (const CStubOwner::Ray& ray : owner.Rays()) {
            frames.push_back(ray.frame);
            flags.push_back(ray.flags);
        }
        EXPECT_EQ(frames, c.rays);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(owner.counted.load(), static_cast<int>(c.rays.size()));

        for (const auto& expected : c.traceCounts) {
            int count = 0;
            for (const std::string& line : m_traces.Lines())
                count += line.compare(0, strlen(expected.first), expected.first) == 0;
            EXPECT_EQ(count, expected.second) << expected.first;
        }
    }
}

// A thread that is made but never let go: the stop lets it leave without a
// trace and without touching the pipe, and the next reader starts as usual.
TEST_F(PipeReader, AReaderNeverLetGoLeavesQuietly)
{
    CPipeReader reader;
    CStubOwner quiet;
    DWORD threadId = 0;
    ASSERT_TRUE(reader.Start(quiet, threadId));
    CStubOwner second;
    EXPECT_FALSE(reader.Start(second, threadId)) << "never two readers at once";

    quiet.running = false;
    reader.Stop();
    ASSERT_EQ(WaitForSingleObject(reader.Thread(), 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(quiet.ended);
    EXPECT_FALSE(quiet.leftLoop);
    reader.Forget();
    ASSERT_TRUE(m_traces.Sync());
    EXPECT_EQ(m_traces.Count("PipeThreadProc\r\n"), 0);

    CTestPipeServer pipe;
    ASSERT_TRUE(pipe.Create());
    ASSERT_TRUE(reader.Start(second, threadId));
    ASSERT_TRUE(reader.Release());
    ASSERT_TRUE(pipe.WaitForReader(5000));
    const std::vector<unsigned char> frame = Bytes(7, 1);
    ASSERT_TRUE(pipe.Write(frame.data(), 36));
    ASSERT_TRUE(WaitFor([&] { return second.Rays().size() == 1; }));
    second.running = false;
    reader.Stop();
    ASSERT_EQ(WaitForSingleObject(reader.Thread(), 5000), WAIT_OBJECT_0);
    reader.Forget();
}

// Another process that serves the pipe's name, with any number of
// instances, and feeds pressed frames at 777 to whoever connects.
class CForeignServer {
public:
    bool Start()
    {
        m_ready.Attach(CreateEventW(nullptr, TRUE, FALSE, L"VantorelForeignServerReady"));
        std::wstring command = L"\"" + BesideProgram(L"ForeignPipeServer.exe") +
                               L"\" VantorelForeignServerReady";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!m_ready || !CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &info))
            return false;
        m_process.Attach(info.hProcess);
        CloseHandle(info.hThread);
        m_id = info.dwProcessId;
        const HANDLE waits[] = {m_ready.Get(), m_process.Get()};
        return WaitForMultipleObjects(2, waits, FALSE, 10000) == WAIT_OBJECT_0;
    }
    ~CForeignServer()
    {
        if (m_process) {
            TerminateProcess(m_process.Get(), 0);
            WaitForSingleObject(m_process.Get(), 5000);
        }
    }
    DWORD Id() const { return m_id; }

private:
    CKernelHandle m_ready;
    CKernelHandle m_process;
    DWORD m_id = 0;
};

int CountStartingWith(const CDebugMonitor& traces, const std::string& start)
{
    int count = 0;
    for (const std::string& line : traces.Lines())
        count += line.compare(0, start.size(), start) == 0;
    return count;
}

// The tracker's library runs in this process, so only an end that this
// process serves is the tracker's: another process's instances of the name
// are held busy and passed over, and a name that only another process serves
// is a pipe that cannot be opened.
TEST_F(PipeReader, ReadsOnlyAPipeThatThisProcessServes)
{
    CForeignServer foreign;
    ASSERT_TRUE(foreign.Start());
    const std::string foreignTrace =
        "PipeThreadProc: the pipe's server is process " + std::to_string(foreign.Id()) + ", not this one";

    CPipeReader reader;
    {
        SCOPED_TRACE("this process serves an instance beside the other's");
        CTestPipeServer own;
        ASSERT_TRUE(own.Create());
        CStubOwner owner;
        DWORD threadId = 0;
        ASSERT_TRUE(reader.Start(owner, threadId));
        ASSERT_TRUE(reader.Release());
        ASSERT_TRUE(own.WaitForReader(5000));
        for (int n = 1; n <= 3; ++n) {
            const std::vector<unsigned char> frame = Bytes(n);
            ASSERT_TRUE(own.Write(frame.data(), 36));
        }
        ASSERT_TRUE(WaitFor([&] { return owner.Rays().size() >= 3; }));
        Sleep(50);  // time for any frame of the other's to arrive, were it read
        owner.running = false;
        reader.Stop();
        ASSERT_EQ(WaitForSingleObject(reader.Thread(), 5000), WAIT_OBJECT_0);
        reader.Forget();
        std::vector<int> frames;
        for (const CStubOwner::Ray& ray : owner.Rays())
            frames.push_back(ray.frame);
        EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
        own.Close();
    }
    {
        SCOPED_TRACE("only the other process serves the name");
        m_traces.Clear();
        CStubOwner owner;
        DWORD threadId = 0;
        ASSERT_TRUE(reader.Start(owner, threadId));
        ASSERT_TRUE(reader.Release());
        ASSERT_TRUE(WaitFor([&] { return owner.ended.load(); }));
        EXPECT_TRUE(owner.Rays().empty()) << "no frame of the other process is handed over";
        ASSERT_TRUE(m_traces.Sync());
        EXPECT_GE(CountStartingWith(m_traces, foreignTrace), 1);
        EXPECT_LE(CountStartingWith(m_traces, foreignTrace), 9) << "a bounded number of instances";
        EXPECT_EQ(CountStartingWith(m_traces, "RingThreadProc: CreateFile (pipe) failed: e7, "), 1);
        reader.Forget();
    }
}

}  // namespace
