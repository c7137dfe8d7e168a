// The reader against a pipe that the test writes byte for byte: torn frames
// in a backlog, a read that completes just as it is cancelled, a stop while
// a read is pending.
#include "PlugInHarness.h"

#include <string.h>

#include <algorithm>
#include <iterator>
#include <thread>

#include "HoldingServices.h"
#include "ImportPatch.h"
#include "TestPipeServer.h"

namespace {

class PlugInReaderFaults : public PlugInHarness {
protected:
    void SetUp() override
    {
        PlugInHarness::SetUp();
        // The simulated device exports elsewhere; the pipe the reader opens
        // is the test's.
        wcscpy(Scenario().exportPipeName, L"//./pipe/VantorelTestDevice");
        ASSERT_TRUE(m_pipe.Create());
    }
    void TearDown() override
    {
        m_pipe.Close();
        PlugInHarness::TearDown();
    }

    void LoadAndEnable()
    {
        ASSERT_TRUE(Load());
        ASSERT_TRUE(m_pipe.WaitForReader(5000));
        Host().SetDigitizerEnabled(true);
    }

    bool WriteFrame(int n, int sty = 0)
    {
        const std::vector<unsigned char> frame = CTestPipeServer::Frame(n, sty);
        return m_pipe.Write(frame.data(), static_cast<DWORD>(frame.size()));
    }

    // The frame numbers of the rays received, or -1 for a ray that is no
    // frame this test wrote.
    std::vector<int> RayFrames()
    {
        std::vector<int> numbers;
        for (const CHostRay& ray : Host().Digitizer().Rays()) {
            const int n = static_cast<int>(ray.ray.m_P.x);
            const MotionFrame frame = CTestPipeServer::NumberedFrame(n);
            const float* pos = frame.pos;
            const float* ori = frame.ori;
            const bool whole = ray.ray.m_P.x == pos[0] && ray.ray.m_P.y == pos[1] &&
                               ray.ray.m_P.z == pos[2] && ray.ray.m_V.x == ori[0] &&
                               ray.ray.m_V.y == ori[1] && ray.ray.m_V.z == ori[2];
            numbers.push_back(whole ? n : -1);
        }
        return numbers;
    }

    bool Received(int n)
    {
        const std::vector<int> numbers = RayFrames();
        return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    }

    CTestPipeServer m_pipe;
};

// A torn frame inside a backlog: every read after it would straddle two
// frames. The reader must hand the host only frames that were written.
TEST_F(PlugInReaderFaults, ATornFrameInABacklogNeverBecomesARay)
{
    const struct {
        const char* name;
        DWORD tornBytes;
        int framesAfter;
    } cases[] = {
        {"20 bytes then whole frames", 20, 10},
        {"1 byte", 1, 10},
        {"35 bytes", 35, 3},
        {"tear at the end of the backlog", 20, 0},
    };
    HoldingServices holding(Host());
    HostSdk_SetServices(&holding);
    LoadAndEnable();
    int next = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader is held inside the host with a frame in hand while the
        // backlog builds up behind it.
        holding.Hold();
        ASSERT_TRUE(WriteFrame(next++));
        ASSERT_TRUE(holding.WaitHeld());
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(WriteFrame(next++));
        const std::vector<unsigned char> torn = CTestPipeServer::Frame(9999);
        ASSERT_TRUE(m_pipe.Write(torn.data(), c.tornBytes));
        for (int i = 0; i < c.framesAfter; ++i)
            ASSERT_TRUE(WriteFrame(next++));
        holding.Release();

        // Frames written once the backlog is gone arrive again.
        Host().PumpMessages(300);
        const int resumed = next;
        ASSERT_TRUE(WriteFrame(next++));
        ASSERT_TRUE(PumpUntil([&] { return Received(resumed); }, 5000));
    }
    const std::vector<int> numbers = RayFrames();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), -1), 0) << "rays that are no frame";
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_GE(TraceCountContaining("bytes dropped to find the next frame"),
              static_cast<int>(std::size(cases)) - 1)
        << "each tear inside a backlog is traced with what it cost";
    HostSdk_SetServices(&Host());
}

// A frame split into two writes: the reader meets each part either as a
// short read or, when it finds the part already waiting, as bytes that are
// no whole frame; it drops both and then reads whole frames again.
TEST_F(PlugInReaderFaults, AFrameWrittenInTwoPartsIsDroppedAndTheNextOnesArrive)
{
    LoadAndEnable();
    ASSERT_TRUE(WriteFrame(1));
    ASSERT_TRUE(PumpUntil([&] { return Received(1); }, 5000));
    auto dropped = [&](int bytes) {
        const std::string count = std::to_string(bytes);
        return TraceCount(("PipeThreadProc: " + count + " bytes read, 36 bytes expected\r\n").c_str()) +
               TraceCount(("PipeThreadProc: " + count + " bytes dropped to find the next frame\r\n").c_str());
    };
    const std::vector<unsigned char> split = CTestPipeServer::Frame(2);
    ASSERT_TRUE(m_pipe.Write(split.data(), 20));
    ASSERT_TRUE(PumpUntil([&] { return dropped(20) == 1; }, 5000));
    ASSERT_TRUE(m_pipe.Write(split.data() + 20, 16));
    ASSERT_TRUE(PumpUntil([&] { return dropped(16) == 1; }, 5000));
    ASSERT_TRUE(WriteFrame(3));
    ASSERT_TRUE(PumpUntil([&] { return Received(3); }, 5000));
    const std::vector<int> numbers = RayFrames();
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));
}

// Steps into the reader's cancel of a timed-out read: just before the
// cancel takes effect, a frame completes the read.
typedef BOOL(WINAPI* CancelIoProc)(HANDLE);
CancelIoProc g_realCancelIo;
CTestPipeServer* g_cancelRaceServer;
int g_cancelRaceFrame;

BOOL WINAPI CancelIoAfterAFrameArrived(HANDLE file)
{
    if (CTestPipeServer* server = g_cancelRaceServer) {
        g_cancelRaceServer = nullptr;
        const std::vector<unsigned char> frame = CTestPipeServer::Frame(g_cancelRaceFrame);
        server->Write(frame.data(), static_cast<DWORD>(frame.size()));
        // A wait lets the completed read reach this thread before the cancel.
        SleepEx(100, FALSE);
    }
    return g_realCancelIo(file);
}

TEST_F(PlugInReaderFaults, AReadThatCompletesAsItIsCancelledKeepsItsFrame)
{
    LoadAndEnable();
    HMODULE plugIn = GetModuleHandleW(ProbeName());
    ASSERT_TRUE(PatchImport(plugIn, "CancelIo", reinterpret_cast<void*>(&CancelIoAfterAFrameArrived),
                            reinterpret_cast<void**>(&g_realCancelIo)));
    g_cancelRaceFrame = 7;
    g_cancelRaceServer = &m_pipe;

    // Nothing is written: the reader's read times out after 500 ms and is
    // cancelled, and the frame arrives in between.
    ASSERT_TRUE(PumpUntil([&] { return g_cancelRaceServer == nullptr; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return Received(7); }, 3000)) << "the frame of the cancelled read";
    ASSERT_TRUE(WriteFrame(8));
    ASSERT_TRUE(PumpUntil([&] { return Received(8); }, 3000));
    EXPECT_EQ(RayFrames(), (std::vector<int>{7, 8}));
    EXPECT_EQ(TraceCount("PipeThreadProc: 0 bytes read, 36 bytes expected\r\n"), 0);
    Unload();
}

// A stop that comes while a read is pending wakes the read at once; the
// frame that completes the read just as it is cancelled still reaches the
// host, then the reader ends.
TEST_F(PlugInReaderFaults, AStopDuringAPendingReadDeliversTheFrameThatCompletesIt)
{
    LoadAndEnable();
    ASSERT_TRUE(WriteFrame(1));
    ASSERT_TRUE(PumpUntil([&] { return Received(1); }, 5000));

    HMODULE plugIn = GetModuleHandleW(ProbeName());
    ASSERT_TRUE(PatchImport(plugIn, "CancelIo", reinterpret_cast<void*>(&CancelIoAfterAFrameArrived),
                            reinterpret_cast<void**>(&g_realCancelIo)));
    g_cancelRaceFrame = 2;
    g_cancelRaceServer = &m_pipe;

    int stopped = -1;
    std::thread stopper([&] { stopped = ProbeStopPipeThread(); });
    ASSERT_TRUE(PumpUntil([&] { return ProbeState().pipeThreadId == 0; }, 5000));
    stopper.join();
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(PumpUntil([&] { return Received(2); }, 1000));
    EXPECT_EQ(RayFrames(), (std::vector<int>{1, 2}));
    EXPECT_LE(TraceCount("PipeThreadProc: ReadPipe Failed\r\n"), 1);
}

}  // namespace
