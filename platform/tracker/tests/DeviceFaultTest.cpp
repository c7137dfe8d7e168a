// Faults of real devices that a scenario can bring on: a device that goes
// and comes back, a writer that stalls and then bursts, a frame in two
// writes, a slow call, a call that fails on one use only, and a device that
// cannot keep its rate.
#include "TrackerTestSupport.h"

namespace {

class DeviceFaultTest : public SimTest {
protected:
    // A connected device streaming into the export pipe, with a reader.
    std::unique_ptr<CTKSdev> Stream(const TksSimScenario& s, PipeClient& reader)
    {
        Use(s);
        std::unique_ptr<CTKSdev> dev = Connected();
        StartWithReader(*dev, reader);
        return dev;
    }
};

TEST_F(DeviceFaultTest, ALostDeviceClosesThePipeAnswersNotConnectedAndComesBack)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 500;
    s.pathFrames = 0;
    s.loseDeviceAfterFrames = 20;
    s.deviceBackAfterMs = 1500;
    PipeClient reader;
    std::unique_ptr<CTKSdev> dev = Stream(s, reader);

    // The frames before the loss, in order, until the pipe breaks: every one
    // of them, even for a reader that lags behind the device by many frames
    // as it goes, as a busy machine's does.
    unsigned char bytes[36];
    DWORD last = 0;
    while (reader.Read(bytes, 1000)) {
        ASSERT_EQ(TksSim_FrameSequence(bytes), last + 1) << "in order, none missing";
        last = TksSim_FrameSequence(bytes);
        ASSERT_LE(last, 20u) << "no frame after the loss";
        Sleep(10);
    }
    EXPECT_EQ(last, 20u) << "every frame written before the loss arrives";
    ASSERT_TRUE(WaitUntil([] { return Stats().deviceLost == 1; }, 2000));

    float v[3];
    EXPECT_FALSE(dev->GetSHemisphere(1, v));
    EXPECT_EQ(dev->GetLastResult(), 0x20000002u);
    EXPECT_FALSE(dev->StopContPno());
    EXPECT_EQ(dev->DiscoverCnx(1), QX_COMM_NONE_FOUND) << "gone until it is back";

    ASSERT_TRUE(WaitUntil([&] { return dev->DiscoverCnx(1) != QX_COMM_NONE_FOUND; }, 3000));
    EXPECT_EQ(Stats().deviceLost, 0);
    EXPECT_EQ(Stats().lostInStream, 1) << "found again, but no stream runs yet";
    EXPECT_TRUE(dev->GetSHemisphere(1, v));
    // A new export and stream work as on a fresh connection.
    reader.Close();
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, reader));
    EXPECT_EQ(Stats().lostInStream, 0);
    EXPECT_TRUE(reader.Read(bytes, 1000));
    EXPECT_TRUE(dev->StopContPno());
}

LONGLONG QpcNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG QpcPerSecond()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
}

// Each loss is recorded: after the stream's last frame, with its return
// where discovery really starts to find the device, and the discovery that
// found it. Two losses, then a stream that keeps its device; a reset of
// the counters empties the record.
TEST_F(DeviceFaultTest, EachOutageIsRecordedWithItsLossReturnAndRediscovery)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 500;
    s.pathFrames = 0;
    s.loseDeviceAfterFrames = 20;
    s.deviceBackAfterMs = 300;
    s.deviceLosses = 2;
    PipeClient reader;
    std::unique_ptr<CTKSdev> dev = Stream(s, reader);
    TksSimOutage outage = {};
    EXPECT_FALSE(TksSim_GetOutage(0, &outage)) << "nothing before the first loss";

    for (LONG loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        ASSERT_TRUE(WaitUntil([] { return Stats().deviceLost == 1; }, 2000));
        EXPECT_EQ(Stats().outages, loss + 1);
        ASSERT_TRUE(TksSim_GetOutage(loss, &outage));
        TksSimFrame last = {};
        ASSERT_TRUE(TksSim_GetFrame(TksSim_FrameCount() - 1, &last));
        EXPECT_GE(outage.lostQpc, last.writtenQpc) << "lost after the stream's last frame";
        EXPECT_EQ(outage.backQpc, outage.lostQpc + 300 * QpcPerSecond() / 1000);
        EXPECT_EQ(outage.foundQpc, 0) << "not found yet";

        // Discovery fails for a call begun before the return and finds the
        // device in the first call that ends after it.
        for (;;) {
            const LONGLONG before = QpcNow();
            const bool found = dev->DiscoverCnx(1) != QX_COMM_NONE_FOUND;
            const LONGLONG after = QpcNow();
            if (!found) {
                EXPECT_LT(before, outage.backQpc);
                Sleep(20);
                continue;
            }
            EXPECT_GE(after, outage.backQpc);
            ASSERT_TRUE(TksSim_GetOutage(loss, &outage));
            EXPECT_GE(outage.foundQpc, before);
            EXPECT_LE(outage.foundQpc, after);
            break;
        }
        ASSERT_TRUE(dev->DiscoverCnx(1) != QX_COMM_NONE_FOUND);
        const LONGLONG found = outage.foundQpc;
        ASSERT_TRUE(TksSim_GetOutage(loss, &outage));
        EXPECT_EQ(outage.foundQpc, found) << "only the first discovery after the loss counts";
        reader.Close();
        ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, reader));
    }
    // The third stream keeps its device.
    unsigned char bytes[36];
    for (int frame = 1; frame <= 40; ++frame)
        ASSERT_TRUE(reader.Read(bytes, 1000)) << frame;
    EXPECT_EQ(Stats().outages, 2);
    EXPECT_FALSE(TksSim_GetOutage(2, &outage));
    EXPECT_FALSE(TksSim_GetOutage(-1, &outage));
    EXPECT_FALSE(TksSim_GetOutage(0, nullptr));
    EXPECT_TRUE(dev->StopContPno());

    TksSim_ResetStats();
    EXPECT_EQ(Stats().outages, 0);
    EXPECT_FALSE(TksSim_GetOutage(0, &outage));
}

TEST_F(DeviceFaultTest, ADeviceLostForGoodIsRecordedWithNoReturn)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 500;
    s.pathFrames = 0;
    s.loseDeviceAfterFrames = 20;
    PipeClient reader;
    std::unique_ptr<CTKSdev> dev = Stream(s, reader);
    ASSERT_TRUE(WaitUntil([] { return Stats().deviceLost == 1; }, 2000));
    Sleep(100);
    EXPECT_EQ(dev->DiscoverCnx(1), QX_COMM_NONE_FOUND);
    EXPECT_EQ(Stats().outages, 1);
    TksSimOutage outage = {};
    ASSERT_TRUE(TksSim_GetOutage(0, &outage));
    EXPECT_GT(outage.lostQpc, 0);
    EXPECT_EQ(outage.backQpc, 0) << "never back";
    EXPECT_EQ(outage.foundQpc, 0);
}

TEST_F(DeviceFaultTest, AStalledWriterBurstsWhatItOwesWithoutDroppingIt)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 200;
    s.pathFrames = 200;
    s.stallAfterFrames = 50;
    s.stallMs = 700;
    PipeClient reader;
    std::unique_ptr<CTKSdev> dev = Stream(s, reader);

    unsigned char bytes[36];
    DWORD previous = 0;
    DWORD longestGapMs = 0;
    DWORD last = GetTickCount();
    int frames = 0;
    while (frames < 200 && reader.Read(bytes, 2000)) {
        const Frame f = DecodeFrame(bytes);
        EXPECT_EQ(f.sequence, previous + 1) << "no frame is dropped by the burst";
        previous = f.sequence;
        const DWORD now = GetTickCount();
        if (now - last > longestGapMs)
            longestGapMs = now - last;
        last = now;
        ++frames;
    }
    EXPECT_EQ(frames, 200);
    EXPECT_GE(longestGapMs, 500u) << "the stall is longer than a reader's wait";
    // The last write counts once the device thread has seen it complete.
    EXPECT_TRUE(WaitUntil([] { return Stats().framesWritten == 200; }, 2000));
}

TEST_F(DeviceFaultTest, ASplitFrameArrivesAsTwoWritesThatMakeOneFrame)
{
    // Slow enough that the reader waits for every write.
    TksSimScenario s = Defaults();
    s.framesPerSecond = 10;
    s.pathFrames = 10;
    s.splitFrame = 5;
    s.splitFrameBytes = 20;
    PipeClient reader;
    std::unique_ptr<CTKSdev> dev = Stream(s, reader);

    std::vector<DWORD> counts;
    std::vector<unsigned char> stream;
    unsigned char bytes[36];
    DWORD got = 0;
    while (stream.size() < 36 * 10) {
        reader.Read(bytes, 1000, &got);
        if (got == 0)
            break;
        counts.push_back(got);
        stream.insert(stream.end(), bytes, bytes + got);
    }
    // Put together, the bytes are the ten frames in order.
    ASSERT_EQ(stream.size(), 36u * 10);
    for (DWORD i = 0; i < 10; ++i)
        EXPECT_EQ(DecodeFrame(&stream[i * 36]).sequence, i + 1);
    // Read as they come, the split frame shows as its two parts.
    const std::vector<DWORD> expected = {36, 36, 36, 36, 20, 16, 36, 36, 36, 36, 36};
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(WaitUntil([] { return Stats().framesWritten == 10; }, 2000))
        << "the two parts are one frame written";
}

TEST_F(DeviceFaultTest, ASlowCallTakesItsTimeAndACallFailsOnItsNthUseOnly)
{
    TksSimScenario s = Defaults();
    s.slowCall = TKSSIM_CALL_StopContPno;
    s.slowCallMs = 300;
    s.failCall = TKSSIM_CALL_SetSHemisphere;
    s.failCallUse = 2;
    Use(s);
    std::unique_ptr<CTKSdev> dev = Connected();

    const float v[3] = {0, 0, 1};
    EXPECT_TRUE(dev->SetSHemisphere(1, v));
    EXPECT_FALSE(dev->SetSHemisphere(1, v));
    EXPECT_TRUE(dev->SetSHemisphere(1, v));

    const DWORD start = GetTickCount();
    EXPECT_TRUE(dev->StopContPno());
    EXPECT_GE(GetTickCount() - start, 250u);
}

TEST_F(DeviceFaultTest, FramesTheDeviceCouldNotProduceInTimeAreCounted)
{
    TksSimScenario s = Defaults();
    s.framesPerSecond = 100000;
    s.pathFrames = 20000;
    s.frameLogCapacity = 0;
    PipeClient reader;
    std::unique_ptr<CTKSdev> dev = Stream(s, reader);
    unsigned char bytes[36];
    while (reader.Read(bytes, 500)) {
    }
    ASSERT_TRUE(WaitUntil([] { return Stats().streaming == 0; }, 20000));
    const TksSimStats st = Stats();
    EXPECT_EQ(st.framesGenerated, 20000);
    EXPECT_GT(st.framesSkipped, 0) << "no device of ours writes 100000 frames a second";
}

}  // namespace
