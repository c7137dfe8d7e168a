// The frame reader as a component: no plug-in and no host, only a stub owner
// that answers what the reader asks and keeps the rays it is handed, and the
// test's own server end of the tracker's pipe. Every case runs in this one
// process, one after the other, so each reader inherits whatever the one
// before it left in the module.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDebugMonitor.h"
#include "CPipeReader.h"
#include "MotionFrame.h"
#include "ProgramFolder.h"
#include "TestPipeServer.h"
#include "TraceLines.h"

namespace {

class CStubOwner : public IPipeReaderOwner, public IRaySink {
public:
    struct Ray {
        int frame;  // the position's x, which the test's frames set to their number
        unsigned int flags;
        ON_3dRay ray;
        int pointLinesBefore;  // "Point: " trace lines captured when the ray came
    };

    // Where the owner looks for the reader's trace lines as each ray comes.
    CDebugMonitor* traces = nullptr;

    std::atomic<bool> enabled{true};
    LONG frameSize = 36;
    // The loop asks the frame size once, as it begins.
    mutable std::atomic<bool> loopBegan{false};
    std::atomic<int> counted{0};
    // Set to hold the reader inside its hand-over until it is reset: every
    // frame's, or that of the frame numbered holdAt.
    std::atomic<bool> hold{false};
    std::atomic<int> holdAt{0};
    std::atomic<bool> holding{false};

    std::vector<Ray> Rays()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_rays;
    }

    bool IsDigitizerEnabled() const override { return enabled; }
    LONG FrameSize() const override
    {
        loopBegan = true;
        return frameSize;
    }
    void SendFrameRay(const ON_3dRay& ray, unsigned int flags, double) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const bool numbered = std::fabs(ray.m_P.x) < 1e6;
            const int pointLines = traces ? CountStartingWith(traces->Lines(), "Point: ") : 0;
            m_rays.push_back({numbered ? static_cast<int>(ray.m_P.x) : -1, flags, ray, pointLines});
        }
        const int frame = static_cast<int>(ray.m_P.x);
        while (hold || holdAt == frame) {
            holding = true;
            Sleep(1);
        }
        holding = false;
    }
    void CountFrame() override { ++counted; }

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

std::vector<unsigned char> Bytes(int n, int sty = 0, size_t count = sizeof(MotionFrame))
{
    std::vector<unsigned char> frame = CTestPipeServer::Frame(n, sty);
    frame.resize(count);
    return frame;
}

// A frame with the position and orientation given, as float values.
std::vector<unsigned char> FrameAt(const float (&pos)[3], const float (&ori)[3], int sty = 0)
{
    MotionFrame frame = {};
    memcpy(frame.pos, pos, sizeof(frame.pos));
    frame.sty = sty;
    memcpy(frame.ori, ori, sizeof(frame.ori));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&frame);
    return std::vector<unsigned char>(bytes, bytes + sizeof(frame));
}

// Frame n of the test's server with a reference sensor at the pose given,
// cut to count bytes.
std::vector<unsigned char> Referenced(int n, int sty, const float (&refPos)[3],
                                      const float (&refOri)[3], size_t count = 64)
{
    ReferencedMotionFrame frame = {};
    frame.stylus = CTestPipeServer::NumberedFrame(n, sty);
    memcpy(frame.refPos, refPos, sizeof(frame.refPos));
    frame.refSty = 7;  // carried, and never taken for a button
    memcpy(frame.refOri, refOri, sizeof(frame.refOri));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&frame);
    return std::vector<unsigned char>(bytes, bytes + count);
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
    LONG frameSize = 36;  // 64 with the reference sensor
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
         {{"PipeThreadProc: 92 bytes read, 36 bytes expected\r\n", 1},
          {"PipeThreadProc: 92 bytes dropped to find the next frame\r\n", 1}}},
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
        {"with a reference: the stylus in its frame, station 1's button and traces",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(Referenced(1, 0, {0, 0, 0}, {0, 0, 0})));
             // Turned a quarter about z: the stylus's y is the reference's x.
             ASSERT_TRUE(s.Write(Referenced(3, 1, {0, 0, 0}, {90, 0, 0})));
             ASSERT_TRUE(s.Write(Referenced(5, 0, {0, kNaN, 0}, {0, 0, 0})));
             ASSERT_TRUE(s.Write(Referenced(6, 1, {0, 0, 0}, {0, kInf, 0})));
             ASSERT_TRUE(s.Write(Referenced(8, 0, {6, 0, 0}, {0, 0, 0})));
             ASSERT_TRUE(s.RaysReach(3));
             const std::vector<CStubOwner::Ray> rays = s.owner.Rays();
             const ON_3dRay& turned = rays[1].ray;
             EXPECT_DOUBLE_EQ(turned.m_P.x, 3.25);
             EXPECT_NEAR(turned.m_P.y, -3.0, 1e-12);
             EXPECT_DOUBLE_EQ(turned.m_P.z, 3.5);
             EXPECT_NEAR(turned.m_V.x, -93.0, 1e-9);
             EXPECT_NEAR(turned.m_V.y, 1.0, 1e-9);
             EXPECT_NEAR(turned.m_V.z, 2.0, 1e-9);
             // Moved along x with the stylus: only the offset is left.
             EXPECT_DOUBLE_EQ(rays[2].ray.m_P.x, 2.0);
             EXPECT_DOUBLE_EQ(rays[2].ray.m_P.y, 8.25);
         },
         {1, 3, 2},
         {0, 1, 0},
         {{"Point: 3.000000  3.250000  3.500000  , Button State 1, Ori: -3.000000 1.000000 "
           "2.000000\r\n", 1},
          {"PipeThreadProc: 2 frames not handed over: the reference's pose is not a number\r\n", 1},
          {"Point: 6.0", 0}},
         64},
        {"with a reference: a short read is traced against 64 bytes and dropped",
         true,
         [](Session& s) {
             ASSERT_TRUE(s.Write(Referenced(1, 0, {0, 0, 0}, {0, 0, 0}, 40)));
             ASSERT_TRUE(s.Traced("PipeThreadProc: 40 bytes read, 64 bytes expected\r\n"));
             ASSERT_TRUE(s.Drained());
             ASSERT_TRUE(s.Write(Referenced(2, 0, {0, 0, 0}, {0, 0, 0})));
             ASSERT_TRUE(s.RaysReach(1));
         },
         {2},
         {0},
         {{"PipeThreadProc: 40 bytes read, 64 bytes expected\r\n", 1}},
         64},
        {"with a reference: a torn frame in a backlog drops the backlog",
         true,
         [](Session& s) {
             s.owner.hold = true;
             ASSERT_TRUE(s.Write(Referenced(1, 0, {0, 0, 0}, {0, 0, 0})));
             ASSERT_TRUE(WaitFor([&] { return s.owner.holding.load(); }));
             ASSERT_TRUE(s.Write(Referenced(2, 0, {0, 0, 0}, {0, 0, 0}, 20)));
             ASSERT_TRUE(s.Write(Referenced(3, 0, {0, 0, 0}, {0, 0, 0})));
             ASSERT_TRUE(s.Write(Referenced(4, 0, {0, 0, 0}, {0, 0, 0})));
             s.owner.hold = false;
             ASSERT_TRUE(s.Traced("PipeThreadProc: 148 bytes dropped to find the next frame\r\n"));
             ASSERT_TRUE(s.Write(Referenced(5, 0, {0, 0, 0}, {0, 0, 0})));
             ASSERT_TRUE(s.RaysReach(2));
         },
         {1, 5},
         {0, 0},
         {{"PipeThreadProc: 148 bytes read, 64 bytes expected\r\n", 1}},
         64},
        {"a pipe that never opens: one trace and the thread ends",
         false,
         [](Session& s) {
             ASSERT_TRUE(WaitFor([&] { return s.reader.ThreadId() == 0; }));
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
        owner.frameSize = c.frameSize;
        CTestPipeServer pipe;
        if (c.serverPresent) {
            ASSERT_TRUE(pipe.Create());
        }

        ASSERT_TRUE(reader.CreateSuspended(owner, owner));
        EXPECT_NE(reader.ThreadId(), 0u);
        ASSERT_TRUE(reader.Resume());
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
        ASSERT_TRUE(reader.StopAndWait());
        EXPECT_EQ(reader.ThreadId(), 0u);
        // A reader that never opened its pipe never entered its loop.
        EXPECT_EQ(owner.loopBegan.load(), c.serverPresent);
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

        for (const auto& expected : c.traceCounts)
            EXPECT_EQ(CountStartingWith(m_traces.Lines(), expected.first), expected.second) << expected.first;
    }
}

// A reader let go on the test's own end of the pipe, waiting on it empty,
// so that the next write is read alone.
void StartOnEmptyPipe(CPipeReader& reader, CStubOwner& owner, CTestPipeServer& pipe)
{
    ASSERT_TRUE(pipe.Create());
    ASSERT_TRUE(reader.CreateSuspended(owner, owner));
    ASSERT_TRUE(reader.Resume());
    ASSERT_TRUE(pipe.WaitForReader(5000));
    ASSERT_TRUE(reader.WaitUntilDrained(5000));
}

// Once the stop is asked for, the frame whose hand-over was under way is the
// last: the rest of its batch stays behind.
TEST_F(PipeReader, AStopInsideABatchHandsOverNoFurtherFrameOfIt)
{
    CPipeReader reader;
    CStubOwner owner;
    CTestPipeServer pipe;
    ASSERT_NO_FATAL_FAILURE(StartOnEmptyPipe(reader, owner, pipe));

    owner.holdAt = 1;
    ASSERT_TRUE(pipe.Write(Bytes(1).data(), 36));
    ASSERT_TRUE(WaitFor([&] { return owner.holding.load(); }));
    for (int n = 2; n <= 5; ++n)
        ASSERT_TRUE(pipe.Write(Bytes(n).data(), 36));
    // Frame 1 goes on; the batch of 2 to 5 is read at once and held at 2.
    owner.holdAt = 2;
    ASSERT_TRUE(WaitFor([&] { return owner.Rays().size() == 2 && owner.holding.load(); }));

    bool ended = false;
    std::thread stopper([&] { ended = reader.StopAndWait(); });
    Sleep(100);  // the stop is asked for while frame 2 is being handed over
    owner.holdAt = 0;
    stopper.join();
    EXPECT_TRUE(ended);
    std::vector<int> frames;
    for (const CStubOwner::Ray& ray : owner.Rays())
        frames.push_back(ray.frame);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

// The read's own end decides what is told: a read that the writer's going
// broke is a failed read, even when the stop follows on its heels, as it
// does at unload; a read that only the stop ended is not.
TEST_F(PipeReader, AReadEndedByTheStopIsSilentAndABrokenOneIsTraced)
{
    struct Case {
        const char* name;
        bool writerGoesFirst;
        int failedReads;
    };
    const Case cases[] = {
        {"the stop alone", false, 0},
        {"the writer goes, then the stop", true, 1},
    };
    CPipeReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 5; ++round) {
            m_traces.Clear();
            CStubOwner owner;
            CTestPipeServer pipe;
            ASSERT_NO_FATAL_FAILURE(StartOnEmptyPipe(reader, owner, pipe));
            if (c.writerGoesFirst)
                pipe.Close();
            ASSERT_TRUE(reader.StopAndWait());
            ASSERT_TRUE(m_traces.Sync());
            EXPECT_EQ(m_traces.Count(kReadFailed), c.failedReads) << "round " << round;
        }
    }
}

// A server query that fails proves nothing against the end: the tracker's
// pipe is read, with one trace that says the check could not be made. Where
// the system has no such query, every end is read.
BOOL WINAPI QueryThatFails(HANDLE, PULONG)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

TEST_F(PipeReader, ReadsThePipeWhenItsServerCannotBeAsked)
{
    struct Case {
        const char* name;
        CMotionPipe::ServerQuery query;
        int checkTraces;
    };
    const Case cases[] = {
        {"the query fails", QueryThatFails, 1},
        {"no query on this system", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_traces.Clear();
        CPipeReader reader(c.query);
        CStubOwner owner;
        CTestPipeServer pipe;
        ASSERT_NO_FATAL_FAILURE(StartOnEmptyPipe(reader, owner, pipe));
        ASSERT_TRUE(pipe.Write(Bytes(4).data(), 36));
        EXPECT_TRUE(WaitFor([&] { return owner.Rays().size() == 1; }));
        ASSERT_TRUE(reader.StopAndWait());
        ASSERT_TRUE(m_traces.Sync());
        EXPECT_EQ(CountStartingWith(m_traces.Lines(), "PipeThreadProc: the pipe's server could not be "
                                              "asked (error 50); its end is read"),
                  c.checkTraces);
    }
}

// A thread that is made but never let go: the stop lets it leave without a
// trace and without touching the pipe, and the next reader starts as usual.
TEST_F(PipeReader, AReaderNeverLetGoLeavesQuietly)
{
    CPipeReader reader;
    CStubOwner quiet;
    ASSERT_TRUE(reader.CreateSuspended(quiet, quiet));
    CStubOwner second;
    EXPECT_FALSE(reader.CreateSuspended(second, second)) << "never two readers at once";

    ASSERT_TRUE(reader.StopAndWait());
    EXPECT_EQ(reader.ThreadId(), 0u);
    EXPECT_FALSE(quiet.loopBegan);
    ASSERT_TRUE(m_traces.Sync());
    EXPECT_EQ(m_traces.Count("PipeThreadProc\r\n"), 0);

    CTestPipeServer pipe;
    ASSERT_TRUE(pipe.Create());
    ASSERT_TRUE(reader.CreateSuspended(second, second));
    ASSERT_TRUE(reader.Resume());
    ASSERT_TRUE(pipe.WaitForReader(5000));
    const std::vector<unsigned char> frame = Bytes(7, 1);
    ASSERT_TRUE(pipe.Write(frame.data(), 36));
    ASSERT_TRUE(WaitFor([&] { return second.Rays().size() == 1; }));
    ASSERT_TRUE(reader.StopAndWait());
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
        ASSERT_TRUE(reader.CreateSuspended(owner, owner));
        ASSERT_TRUE(reader.Resume());
        ASSERT_TRUE(own.WaitForReader(5000));
        for (int n = 1; n <= 3; ++n) {
            const std::vector<unsigned char> frame = Bytes(n);
            ASSERT_TRUE(own.Write(frame.data(), 36));
        }
        ASSERT_TRUE(WaitFor([&] { return owner.Rays().size() >= 3; }));
        Sleep(50);  // time for any frame of the other's to arrive, were it read
        ASSERT_TRUE(reader.StopAndWait());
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
        ASSERT_TRUE(reader.CreateSuspended(owner, owner));
        ASSERT_TRUE(reader.Resume());
        ASSERT_TRUE(WaitFor([&] { return reader.ThreadId() == 0; }));
        EXPECT_TRUE(owner.Rays().empty()) << "no frame of the other process is handed over";
        ASSERT_TRUE(m_traces.Sync());
        EXPECT_GE(CountStartingWith(m_traces.Lines(), foreignTrace), 1);
        EXPECT_LE(CountStartingWith(m_traces.Lines(), foreignTrace), 9) << "a bounded number of instances";
        // Giving up is told as what it is, not as a failed CreateFile.
        EXPECT_EQ(CountStartingWith(m_traces.Lines(), "RingThreadProc: CreateFile (pipe) failed"), 0);
        EXPECT_EQ(CountStartingWith(m_traces.Lines(), "PipeThreadProc: no end of the pipe is served by this "
                                              "process; "),
                  1);
        EXPECT_TRUE(reader.StopAndWait());
    }
}

// The threads that a process runs now.
int ThreadsOf(DWORD process)
{
    CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int threads = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
         more = Thread32Next(snapshot.Get(), &entry))
        threads += entry.th32OwnerProcessID == process;
    return threads;
}

// Every end of another process's that the reader held while it looked for
// the tracker's own is closed before its thread ends: otherwise each start
// would leave them open, and the other process's instances busy, for as
// long as this process lives.
TEST_F(PipeReader, LetsGoOfEveryForeignEndBeforeItEnds)
{
    CForeignServer foreign;
    ASSERT_TRUE(foreign.Start());
    CPipeReader reader;
    CStubOwner owner;
    const auto startUntilItEnds = [&] {
        ASSERT_TRUE(reader.CreateSuspended(owner, owner));
        ASSERT_TRUE(reader.Resume());
        ASSERT_TRUE(WaitFor([&] { return reader.ThreadId() == 0; }));
        ASSERT_TRUE(reader.StopAndWait());
    };
    // The other process feeds each end it serves from a thread of its own,
    // until the end is closed: its threads say how many ends are held.
    const int serving = ThreadsOf(foreign.Id());
    ASSERT_GE(serving, 1);
    for (int start = 0; start < 20; ++start)
        ASSERT_NO_FATAL_FAILURE(startUntilItEnds());
    EXPECT_TRUE(WaitFor([&] { return ThreadsOf(foreign.Id()) <= serving; }, 3000))
        << "the other process still feeds " << ThreadsOf(foreign.Id()) - serving
        << " ends after 20 starts";
    EXPECT_TRUE(owner.Rays().empty());
}

}  // namespace
