// Frames through a real client of the export pipe.
#include <string.h>

#include <cmath>
#include <thread>

#include "TrackerTestSupport.h"

namespace {

// Fixture for the stream tests: each test sets a scenario, connects a device and reads 36-byte
// frames through m_client, a real reader of the export pipe.
class StreamTest : public SimTest {
protected:
    // Each generated frame must land in exactly one of three counters: written to the pipe,
    // dropped with no reader, or dropped because the pipe was full. Tests call this only after
    // StopContPno, when the counters no longer move.
    static void ExpectBalanced()
    {
        const TksSimStats s = Stats();
        EXPECT_EQ(s.framesGenerated, s.framesWritten + s.framesDroppedNoReader + s.framesDroppedFull);
    }

    // Opened by StartWithReader or directly by a test, and closed by tests that need the pipe free
    // again.
    PipeClient m_client;
};

TEST_F(StreamTest, WholePathArrivesInOrderAsLoggedWithPressesWhereDue)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 1000;
    s.pathFrames = 600;
    s.pressEvery = 200;
    s.pressFrames = 20;
    Use(s);
    const std::vector<Frame> path = DefaultPath(600);
    ASSERT_EQ(600u, path.size());

    auto dev = Connected();
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, m_client));

    for (int k = 0; k < 600; ++k) {
        unsigned char bytes[36];
        ASSERT_TRUE(m_client.Read(bytes, 5000)) << "frame " << k;
        const Frame f = DecodeFrame(bytes);
        // Sequences start at 1 and rise by one per frame, so frame k carries k+1. ASSERT stops at
        // the first gap instead of flagging every later frame.
        ASSERT_EQ(static_cast<DWORD>(k + 1), f.sequence);
        EXPECT_EQ(0, memcmp(path[k].pos, f.pos, sizeof(f.pos))) << "frame " << k;
        EXPECT_EQ(0, memcmp(path[k].ori, f.ori, sizeof(f.ori))) << "frame " << k;
        // Presses start half a period in. With pressEvery 200 and pressFrames 20, frames 100-119,
        // 300-319 and 500-519 carry sty 1, which gives three presses in 600 frames.
        const bool pressDue = k >= 100 && (k - 100) % 200 < 20;
        EXPECT_EQ(pressDue ? 1 : 0, f.sty) << "frame " << k;

        // The simulator logs every frame it wrote. Log entry k must equal the bytes read, and its
        // sequence and timestamp accessors must agree with DecodeFrame's offsets.
        TksSimFrame logged;
        ASSERT_TRUE(TksSim_GetFrame(k, &logged));
        EXPECT_EQ(0, memcmp(logged.bytes, bytes, 36)) << "frame " << k;
        EXPECT_EQ(f.sequence, TksSim_FrameSequence(logged.bytes));
        EXPECT_EQ(f.timestampUs, TksSim_FrameTimestampUs(logged.bytes));
    }

    // The path is over: no more frames, and the device thread idles.
    unsigned char extra[36];
    // All 600 frames are consumed, so a 300 ms read has to time out.
    EXPECT_FALSE(m_client.Read(extra, 300));
    EXPECT_TRUE(WaitUntil([] { return Stats().streaming == 0; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return Stats().framesWritten == 600; }, 5000));
    EXPECT_EQ(600, Stats().framesGenerated);
    EXPECT_EQ(600, TksSim_FrameCount());
    EXPECT_TRUE(dev->StopContPno());
}

// Checks the built-in path without a device. Each frame differs from the previous one in both
// position and orientation, so a repeated or reordered frame in a stream fails the comparisons
// against the path.
TEST_F(StreamTest, DefaultPathMovesEveryFrameAndStartsUnpressed)
{
    const TksSimScenario s = Defaults();
    const std::vector<Frame> path = DefaultPath(s.pathFrames);
    ASSERT_EQ(static_cast<size_t>(s.pathFrames), path.size());
    int presses = 0;
    for (size_t k = 1; k < path.size(); ++k) {
        EXPECT_NE(0, memcmp(path[k - 1].pos, path[k].pos, sizeof(path[k].pos))) << "frame " << k;
        EXPECT_NE(0, memcmp(path[k - 1].ori, path[k].ori, sizeof(path[k].ori))) << "frame " << k;
        // Counts rising edges of sty only, so a press held over several frames counts once.
        if (path[k].sty == 1 && path[k - 1].sty == 0)
            ++presses;
    }
    EXPECT_EQ(0, path[0].sty);
    // Integer division. Three presses in 600 frames with pressEvery 200 matches the trace in the
    // first test.
    EXPECT_EQ(s.pathFrames / s.pressEvery, presses);
}

TEST_F(StreamTest, MetricScalesPositionsOnly)
{
    struct Case { int metric; float scale; };
    // Metric 1 must multiply positions by 2.54 and leave orientations exactly as the path has
    // them. Metric 0 changes neither.
    const Case cases[] = { { 0, 1.0f }, { 1, 2.54f } };
    const std::vector<Frame> path = DefaultPath(20);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric);
        TksSimScenario s = Defaults();
        s.framesPerSecond = 500;
        s.pathFrames = 20;
        Use(s);
        auto dev = Connected();
        ASSERT_TRUE(dev->SetMetric(c.metric));
        ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, m_client));
        for (int k = 0; k < 20; ++k) {
            unsigned char bytes[36];
            ASSERT_TRUE(m_client.Read(bytes, 5000));
            const Frame f = DecodeFrame(bytes);
            for (int i = 0; i < 3; ++i) {
                // FLOAT_EQ allows rounding from the multiply. Orientations are not scaled, so they
                // are compared exactly.
                EXPECT_FLOAT_EQ(path[k].pos[i] * c.scale, f.pos[i]);
                EXPECT_EQ(path[k].ori[i], f.ori[i]);
            }
        }
        // Each case connects its own device and opens its own reader, so both are released before
        // the next case.
        EXPECT_TRUE(dev->Disconnect());
        m_client.Close();
    }
}

TEST_F(StreamTest, WithoutReaderFramesAreDroppedAndAReaderCanComeAndGo)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 1000;
    // With pathFrames 0 the stream keeps running until StopContPno, as the streaming check below
    // expects.
    s.pathFrames = 0;
    Use(s);
    auto dev = Connected();
    ASSERT_TRUE(dev->StartPipeExport(kPipeName));
    ASSERT_TRUE(dev->StartContPno(nullptr));

    // Export is on but nobody has opened the pipe, so every frame so far counts as dropped for
    // lack of a reader.
    ASSERT_TRUE(WaitUntil([] { return Stats().framesDroppedNoReader >= 50; }, 10000));
    EXPECT_EQ(0, Stats().framesWritten);
    EXPECT_EQ(1, Stats().streaming);

    // A reader that comes late, goes and comes back gets frames each time,
    // newer ones each time.
    DWORD last = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_client.Open()) << GetLastError();
        for (int k = 0; k < 20; ++k) {
            unsigned char bytes[36];
            ASSERT_TRUE(m_client.Read(bytes, 5000));
            const Frame f = DecodeFrame(bytes);
            // Sequences only grow across rounds. The second reader must get frames newer than any
            // the first reader saw.
            EXPECT_GT(f.sequence, last);
            last = f.sequence;
        }
        m_client.Close();
        // After the reader closes, drops for lack of a reader must resume, more than 10 new ones,
        // and the device must see the disconnect before the next round opens the pipe again.
        const LONG dropped = Stats().framesDroppedNoReader;
        ASSERT_TRUE(WaitUntil([dropped] { return Stats().framesDroppedNoReader > dropped + 10; }, 10000));
        ASSERT_TRUE(WaitUntil([] { return Stats().readerConnected == 0; }, 5000));
    }

    // StopContPno must return within 5 s while the device thread is still generating frames.
    const DWORD t0 = GetTickCount();
    EXPECT_TRUE(dev->StopContPno());
    EXPECT_LT(GetTickCount() - t0, 5000u);
    EXPECT_EQ(0, Stats().streaming);
    ExpectBalanced();
}

TEST_F(StreamTest, SlowReaderLosesWholeFramesOnly)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 2000;
    s.pathFrames = 0;
    // The pipe buffer holds four frames. At 2000 fps a frame comes every 0.5 ms, so each 10 ms
    // sleep generates about 20 frames and most are dropped as full.
    s.pipeBufferBytes = 36 * 4;
    Use(s);
    auto dev = Connected();
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, m_client));

    std::vector<std::vector<unsigned char>> received;
    DWORD last = 0;
    for (int k = 0; k < 40; ++k) {
        Sleep(10);
        unsigned char bytes[36];
        DWORD got = 0;
        // Read succeeds only with all 36 bytes, so a partial frame fails here, and got shows how
        // many bytes arrived.
        ASSERT_TRUE(m_client.Read(bytes, 5000, &got)) << "read " << k << " got " << got;
        const Frame f = DecodeFrame(bytes);
        ASSERT_GT(f.sequence, last);
        last = f.sequence;
        received.emplace_back(bytes, bytes + 36);
    }
    EXPECT_GT(Stats().framesDroppedFull, 0);
    EXPECT_TRUE(dev->StopContPno());
    ExpectBalanced();

    // What arrived is exactly what the device logged as written, in order.
    for (size_t i = 0; i < received.size(); ++i) {
        TksSimFrame logged;
        ASSERT_TRUE(TksSim_GetFrame(static_cast<LONG>(i), &logged));
        EXPECT_EQ(0, memcmp(logged.bytes, received[i].data(), 36)) << "frame " << i;
    }
}

TEST_F(StreamTest, StopReturnsWhileAReaderHoldsThePipeUnread)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 5000;
    s.pathFrames = 0;
    // A one-frame buffer fills at once because the reader never reads.
    s.pipeBufferBytes = 36;
    Use(s);
    auto dev = Connected();
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, m_client));
    ASSERT_TRUE(WaitUntil([] { return Stats().framesDroppedFull > 10; }, 10000));

    // Run the stop elsewhere so that a hang fails the test instead of
    // stalling the run.
    CKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    int result = -1;
    // result starts at -1 so a stop that never finished cannot pass as success.
    std::thread stopper([&] { result = dev->StopContPno(); SetEvent(done.Get()); });
    const DWORD wait = WaitForSingleObject(done.Get(), 10000);
    if (wait != WAIT_OBJECT_0) {
        m_client.Close();   // frees the device thread if it was stuck on the pipe
    }
    // Joined on every path, because the lambda refers to locals that must outlive the thread.
    stopper.join();
    EXPECT_EQ(WAIT_OBJECT_0, wait);
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, Stats().streaming);
    ExpectBalanced();
    EXPECT_TRUE(dev->Disconnect());
}

TEST_F(StreamTest, HighRateKeepsOrderAndAccountsForEveryFrame)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 20000;
    s.pathFrames = 4000;
    Use(s);
    auto dev = Connected();
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, m_client));

    DWORD last = 0;
    LONG received = 0;
    unsigned char bytes[36];
    // Reads until a 1 s time-out marks the end of the 4000-frame path. Gaps are allowed, so only
    // increasing order is checked, and the count read must equal framesWritten.
    while (m_client.Read(bytes, 1000)) {
        const Frame f = DecodeFrame(bytes);
        ASSERT_GT(f.sequence, last);
        last = f.sequence;
        ++received;
    }
    EXPECT_TRUE(WaitUntil([] { return Stats().streaming == 0; }, 10000));
    EXPECT_TRUE(dev->StopContPno());
    EXPECT_EQ(4000, Stats().framesGenerated);
    EXPECT_EQ(received, Stats().framesWritten);
    ExpectBalanced();
}

TEST_F(StreamTest, StreamWithoutPipeExportCountsEveryFrameUnread)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 1000;
    s.pathFrames = 30;
    Use(s);
    auto dev = Connected();
    ASSERT_TRUE(dev->StartContPno(nullptr));
    // Without StartPipeExport, all 30 frames of the path count as dropped for lack of a reader and
    // none as written.
    EXPECT_TRUE(WaitUntil([] { return Stats().framesDroppedNoReader == 30; }, 10000));
    EXPECT_TRUE(dev->StopContPno());
    EXPECT_EQ(0, Stats().framesWritten);
}

TEST_F(StreamTest, SequenceContinuesOverStreamsOfOneDevice)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 1000;
    s.pathFrames = 5;
    Use(s);
    auto dev = Connected();
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, m_client));
    for (DWORD expected = 1; expected <= 10; ++expected) {
        // The 5-frame path is over, so waiting for streaming 0 ensures all five were generated.
        // The new stream on the same device and reader must then carry sequences 6 to 10.
        if (expected == 6) {
            ASSERT_TRUE(WaitUntil([] { return Stats().streaming == 0; }, 5000));
            ASSERT_TRUE(dev->StopContPno());
            ASSERT_TRUE(dev->StartContPno(nullptr));
        }
        unsigned char bytes[36];
        ASSERT_TRUE(m_client.Read(bytes, 5000));
        EXPECT_EQ(expected, DecodeFrame(bytes).sequence);
    }
    // The frame log starts again with each stream.
    EXPECT_EQ(5, TksSim_FrameCount());
}

// Each stream keeps its frames as they went into the pipe, so that a host
// can account for a session over several streams; a reset of the counters
// forgets all but the current or last one.
TEST_F(StreamTest, EveryStreamKeepsItsFramesUntilTheCountersAreReset)
{
    // Three streams of different lengths share one pipe and one reader. The scenario is applied
    // again before each start so that each stream ends after its own count.
    const int pathFrames[] = {5, 3, 7};
    TksSimScenario s = Defaults();
    s.framesPerSecond = 1000;
    auto dev = Connected();
    ASSERT_TRUE(dev->StartPipeExport(kPipeName));
    ASSERT_TRUE(m_client.Open());
    // The test's streams are numbered from what the log already holds: before, before+1 and
    // before+2.
    const LONG before = TksSim_StreamCount();
    std::vector<std::vector<std::string>> received;
    for (int frames : pathFrames) {
        s.pathFrames = frames;
        Use(s);
        ASSERT_TRUE(dev->StartContPno(nullptr));
        received.emplace_back();
        for (int k = 0; k < frames; ++k) {
            unsigned char bytes[36];
            ASSERT_TRUE(m_client.Read(bytes, 5000)) << "frame " << k;
            received.back().emplace_back(reinterpret_cast<const char*>(bytes), sizeof(bytes));
        }
        // Waits for the path to end on its own, so the stream logged every frame before it is
        // stopped.
        ASSERT_TRUE(WaitUntil([] { return Stats().streaming == 0; }, 5000));
        ASSERT_TRUE(dev->StopContPno());
    }

    ASSERT_EQ(TksSim_StreamCount(), before + 3);
    TksSimFrame logged;
    for (size_t i = 0; i < received.size(); ++i) {
        SCOPED_TRACE(i);
        const LONG stream = before + static_cast<LONG>(i);
        const LONG frames = static_cast<LONG>(received[i].size());
        ASSERT_EQ(TksSim_StreamFrameCount(stream), frames);
        for (LONG k = 0; k < frames; ++k) {
            ASSERT_TRUE(TksSim_GetStreamFrame(stream, k, &logged));
            EXPECT_EQ(0, memcmp(logged.bytes, received[i][static_cast<size_t>(k)].data(), 36))
                << "frame " << k;
        }
        // One past the last frame, a stream past the end and a negative stream must all be
        // refused.
        EXPECT_FALSE(TksSim_GetStreamFrame(stream, frames, &logged));
    }
    EXPECT_FALSE(TksSim_GetStreamFrame(before + 3, 0, &logged));
    EXPECT_FALSE(TksSim_GetStreamFrame(-1, 0, &logged));

    // After the reset only the last stream, 7 frames, remains as stream 0, and the plain frame log
    // reports the same 7 frames.
    TksSim_ResetStats();
    ASSERT_EQ(TksSim_StreamCount(), 1);
    EXPECT_EQ(TksSim_StreamFrameCount(0), 7);
    ASSERT_TRUE(TksSim_GetStreamFrame(0, 6, &logged));
    EXPECT_EQ(0, memcmp(logged.bytes, received[2][6].data(), 36)) << "the last stream stays";
    EXPECT_EQ(TksSim_FrameCount(), 7);
}

} // namespace
