// Replay of recorded frame files.
#include <string.h>

#include "TrackerTestSupport.h"

namespace {

class MotionFileTest : public SimTest {
protected:
    // A connected but not yet streaming device whose scenario replays the given file at 1000
    // frames a second.
    std::unique_ptr<CTKSdev> DeviceReplaying(const TempFile& file)
    {
        TksSimScenario s = Defaults();
        s.framesPerSecond = 1000;
        wcscpy(s.motionFile, file.Path().c_str());
        Use(s);
        return Connected();
    }
};

TEST_F(MotionFileTest, RecordingReplaysExactlyOnce)
{
    // The file mixes a comment line, a blank line, a leading-space line with a trailing comment, a
    // CRLF ending and exponent notation; only four lines hold frames.
    TempFile file("# recorded at the bench\n"
                  "1.5 -2.25 3 0 10 20 30\n"
                  "\n"
                  "  1.75 -2 3.125 1 11 21 31   # pressed\n"
                  "2 -1.5 3.25 2 12 22 32\r\n"
                  "1e-3 0 -7 0 0 0 0\n");
    // Sequence numbers 1 to 4 follow the order of the data lines in the file.
    const Frame expected[] = {
        { 1, 0, { 1.5f, -2.25f, 3.0f }, 0, { 10, 20, 30 } },
        { 2, 0, { 1.75f, -2.0f, 3.125f }, 1, { 11, 21, 31 } },
        { 3, 0, { 2.0f, -1.5f, 3.25f }, 2, { 12, 22, 32 } },
        { 4, 0, { 1e-3f, 0.0f, -7.0f }, 0, { 0, 0, 0 } },
    };
    auto dev = DeviceReplaying(file);
    PipeClient client;
    ASSERT_NO_FATAL_FAILURE(StartWithReader(*dev, client));

    for (const Frame& e : expected) {
        unsigned char bytes[36];
        ASSERT_TRUE(client.Read(bytes, 5000));
        const Frame f = DecodeFrame(bytes);
        EXPECT_EQ(e.sequence, f.sequence);
        // memcmp compares the exact float bits, so the parsed values must equal the literals above
        // exactly.
        EXPECT_EQ(0, memcmp(e.pos, f.pos, sizeof(f.pos))) << "frame " << e.sequence;
        EXPECT_EQ(e.sty, f.sty) << "frame " << e.sequence;
        EXPECT_EQ(0, memcmp(e.ori, f.ori, sizeof(f.ori))) << "frame " << e.sequence;
    }
    unsigned char extra[36];
    // No fifth frame within 300 ms: replay plays the file once and does not loop.
    EXPECT_FALSE(client.Read(extra, 300));
    EXPECT_EQ(4, Stats().framesGenerated);
    EXPECT_TRUE(dev->StopContPno());
}

TEST_F(MotionFileTest, BadFilesStopTheStartWithFileAndLine)
{
    struct Case {
        const char* name;
        const char* text;     // null: the file does not exist
        const wchar_t* where; // expected in the text besides the file name
    };
    const Case cases[] = {
        { "missing", nullptr, L"cannot open" },
        { "word", "1 2 3 0 4 5 6\nx 2 3 0 4 5 6\n", L"line 2" },
        { "too few", "1 2 3 0 4 5\n", L"line 1" },
        { "too many", "# c\n1 2 3 0 4 5 6 7\n", L"line 2" },
        { "fractional button", "1 2 3 0.5 4 5 6\n", L"line 1" },
        { "empty", "# only a comment\n", L"no frames" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.text);
        // For the missing case the temporary file is deleted, so only its path remains.
        if (c.text == nullptr)
            DeleteFileW(file.Path().c_str());
        auto dev = DeviceReplaying(file);

        // A bad file is found when the stream starts, so StartContPno fails; the message must name
        // the path and the line, "cannot open" or "no frames".
        EXPECT_EQ(0, dev->StartContPno(nullptr));
        EXPECT_NE(QX_ERR_NONE, dev->GetLastResult());
        const std::wstring text = dev->GetLastResultStr();
        EXPECT_NE(std::wstring::npos, text.find(file.Path())) << Narrow(text);
        EXPECT_NE(std::wstring::npos, text.find(c.where)) << Narrow(text);
        // A failed start leaves no stream running.
        EXPECT_EQ(0, Stats().streaming);
    }
}

} // namespace
