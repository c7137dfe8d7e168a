// Scenario files: key = value lines over the defaults.
#include <string.h>

#include "TrackerTestSupport.h"

namespace {

// Fixture from the shared test support, whose helpers Defaults, Use and Connected the tests below
// rely on.
class ScenarioFileTest : public SimTest {};

TEST_F(ScenarioFileTest, ReadsEveryKeyOverTheDefaults)
{
    // Covers a comment on its own line and one after a value, spaces or none around '=', text
    // values with commas and spaces, hex numbers, and lists of three or six numbers. hemisphere2
    // is not set, so its default must remain.
    TempFile file("# bench unit\n"
                  "present = 1\n"
                  "absentDiscoveries = 3\n"
                  "commType = 2\n"
                  "trackerType=3\n"
                  "frameRateCode = 4   # fast\n"
                  "framesPerSecond = 240.5\n"
                  "whoAmI = bench unit, serial 42\n"
                  "hemisphere1 = 0 0 1\n"
                  "hemisphere4 = -1 0.5 0\n"
                  "failCall = SetSHemisphere\n"
                  "failCode = 0x20021001\n"
                  "failText = refused for the test\n"
                  "motionFile = recording.txt\n"
                  "pathFrames = 0\n"
                  "pressEvery = 60\n"
                  "pressFrames = 6\n"
                  "pipeBufferBytes = 720\n"
                  "frameLogCapacity = 100\n"
                  "failCallUse = 2\n"
                  "slowCall = StopContPno\n"
                  "slowCallMs = 5000\n"
                  "loseDeviceAfterFrames = 500\n"
                  "deviceBackAfterMs = 2000\n"
                  "deviceLosses = 3\n"
                  "stallAfterFrames = 100\n"
                  "stallMs = 800\n"
                  "splitFrame = 7\n"
                  "splitFrameBytes = 16\n"
                  "path = Line\n"
                  "pathSpeed = 40\n"
                  "positionNoise = 0.01\n"
                  "orientationNoise = 0.1\n"
                  "noiseSeed = 0xFFFFFFFF\n"
                  "station2 = 1\n"
                  "station2Motion = Turn\n"
                  "station2Pose = 1 -2 3.5 170 -45 -90\n"
                  "station2TurnCenter = 0.5 0 -1\n"
                  "station2TurnRate = -12.5\n"
                  "station2MotionFile = part.txt\n"
                  "stylusRelativeTo = station2\n");
    TksSimScenario s;
    // Seeded with text, so the message printed on failure shows whether the loader wrote one.
    wchar_t error[512] = L"unchanged";
    ASSERT_TRUE(TksSim_LoadScenarioFile(file.Path().c_str(), &s, error, 512)) << Narrow(error);

    EXPECT_EQ(1, s.present);
    EXPECT_EQ(3, s.absentDiscoveries);
    EXPECT_EQ(QX_COMM_RS232, s.commType);
    EXPECT_EQ(QX_TRACKER_TYPE3, s.trackerType);
    EXPECT_EQ(QX_FRAMERATE_4, s.frameRateCode);
    EXPECT_DOUBLE_EQ(240.5, s.framesPerSecond);
    EXPECT_STREQ("bench unit, serial 42", s.whoAmI);
    const float h1[3] = { 0, 0, 1 }, h2[3] = { 1, 0, 0 }, h4[3] = { -1, 0.5f, 0 };
    EXPECT_EQ(0, memcmp(h1, s.hemisphere[0], sizeof(h1)));
    EXPECT_EQ(0, memcmp(h2, s.hemisphere[1], sizeof(h2)));   // default kept
    EXPECT_EQ(0, memcmp(h4, s.hemisphere[3], sizeof(h4)));
    EXPECT_EQ(TKSSIM_CALL_SetSHemisphere, s.failCall);
    EXPECT_EQ(0x20021001ul, s.failCode);
    EXPECT_STREQ(L"refused for the test", s.failText);
    // A relative recording lies beside the scenario file.
    const std::wstring dir = file.Path().substr(0, file.Path().find_last_of(L"\\/") + 1);
    EXPECT_EQ(dir + L"recording.txt", std::wstring(s.motionFile));
    EXPECT_EQ(0, s.pathFrames);
    EXPECT_EQ(60, s.pressEvery);
    EXPECT_EQ(6, s.pressFrames);
    EXPECT_EQ(720ul, s.pipeBufferBytes);
    EXPECT_EQ(100, s.frameLogCapacity);
    EXPECT_EQ(2, s.failCallUse);
    EXPECT_EQ(TKSSIM_CALL_StopContPno, s.slowCall);
    EXPECT_EQ(5000, s.slowCallMs);
    EXPECT_EQ(500, s.loseDeviceAfterFrames);
    EXPECT_EQ(2000, s.deviceBackAfterMs);
    EXPECT_EQ(3, s.deviceLosses);
    EXPECT_EQ(100, s.stallAfterFrames);
    EXPECT_EQ(800, s.stallMs);
    EXPECT_EQ(7, s.splitFrame);
    EXPECT_EQ(16, s.splitFrameBytes);
    EXPECT_EQ(TKSSIM_PATH_LINE, s.path);
    EXPECT_EQ(40.0, s.pathSpeed);
    EXPECT_EQ(0.01, s.positionNoise);
    EXPECT_EQ(0.1, s.orientationNoise);
    // The full 32-bit value is accepted; a value wider than 32 bits is rejected for failCode in
    // the bad-input cases.
    EXPECT_EQ(0xFFFFFFFFul, s.noiseSeed);
    EXPECT_EQ(1, s.station2);
    EXPECT_EQ(TKSSIM_STATION2_TURN, s.station2Motion);
    const float pose[6] = {1, -2, 3.5f, 170, -45, -90}, center[3] = {0.5f, 0, -1};
    EXPECT_EQ(0, memcmp(pose, s.station2Pose, sizeof(pose)));
    EXPECT_EQ(0, memcmp(center, s.station2TurnCenter, sizeof(center)));
    EXPECT_EQ(-12.5, s.station2TurnRate);
    EXPECT_EQ(dir + L"part.txt", std::wstring(s.station2MotionFile));
    EXPECT_EQ(TKSSIM_STYLUS_IN_STATION2, s.stylusRelativeTo);
}

TEST_F(ScenarioFileTest, EmptyFileGivesTheDefaults)
{
    TempFile file("# nothing set\n\n");
    TksSimScenario s;
    // Every byte, padding included, starts as 0x5A, so the memcmp below fails unless the loader
    // writes the whole struct with the defaults. A null error buffer of size 0 is accepted when
    // loading succeeds.
    memset(&s, 0x5A, sizeof(s));
    ASSERT_TRUE(TksSim_LoadScenarioFile(file.Path().c_str(), &s, nullptr, 0));
    const TksSimScenario d = Defaults();
    EXPECT_EQ(0, memcmp(&d, &s, sizeof(s)));
}

TEST_F(ScenarioFileTest, BadInputNamesFileLineAndKey)
{
    struct Case {
        const char* text;
        const wchar_t* line;
        const wchar_t* what;
    };
    const Case cases[] = {
        { "present = 1\nspeed = 3\n", L"line 2", L"unknown key 'speed'" },
        { "hemisphere5 = 1 0 0\n", L"line 1", L"unknown key 'hemisphere5'" },
        { "# c\n\nframesPerSecond = fast\n", L"line 3", L"framesPerSecond" },
        { "present = 2\n", L"line 1", L"present" },
        { "hemisphere1 = 1 0\n", L"line 1", L"hemisphere1" },
        { "hemisphere2 = 1 0 0 0\n", L"line 1", L"hemisphere2" },
        { "failCall = Teleport\n", L"line 1", L"failCall" },
        { "pressEvery = -4\n", L"line 1", L"pressEvery" },
        { "pipeBufferBytes = 12\n", L"line 1", L"pipeBufferBytes" },
        { "failCode = 0x1FFFFFFFF\n", L"line 1", L"failCode" },
        { "commType 1\n", L"line 1", L"key = value" },
        { "splitFrameBytes = 64\n", L"line 1", L"splitFrameBytes" },
        { "shortFrameBytes = 0\n", L"line 1", L"shortFrameBytes" },
        { "station2 = 2\n", L"line 1", L"station2" },
        { "station2 = 1\nstation2Motion = wobble\n", L"line 2", L"station2Motion" },
        { "station2Pose = 1 2 3 0 0\n", L"line 1", L"station2Pose" },
        { "station2Pose = 1 2 3 0 0 0 0\n", L"line 1", L"station2Pose" },
        { "station2Pose = 1 2 3 0 nan 0\n", L"line 1", L"station2Pose" },
        { "station2TurnCenter = 1 2\n", L"line 1", L"station2TurnCenter" },
        { "station2TurnRate = fast\n", L"line 1", L"station2TurnRate" },
        { "station2TurnRate = 1e6\n", L"line 1", L"station2TurnRate" },
        { "stylusRelativeTo = station3\n", L"line 1", L"stylusRelativeTo" },
        { "exportPipeName = //./pipe/a-name-longer-than-the-sixty-three-characters-it-may-have\n",
          L"line 1", L"exportPipeName" },
        { "path = circle\n", L"line 1", L"path" },
        { "pathSpeed = -1\n", L"line 1", L"pathSpeed" },
        { "pathSpeed = 1e9\n", L"line 1", L"pathSpeed" },
        { "positionNoise = -0.01\n", L"line 1", L"positionNoise" },
        { "positionNoise = nan\n", L"line 1", L"positionNoise" },
        { "orientationNoise = 200\n", L"line 1", L"orientationNoise" },
        { "noiseSeed = -1\n", L"line 1", L"noiseSeed" },
        { "noiseSeed = 1.5\n", L"line 1", L"noiseSeed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempFile file(c.text);
        TksSimScenario s = Defaults();
        // 77 is a sentinel: a failed load must leave the caller's struct as it was, not half
        // filled.
        s.present = 77;
        wchar_t error[512] = L"";
        EXPECT_FALSE(TksSim_LoadScenarioFile(file.Path().c_str(), &s, error, 512));
        EXPECT_EQ(77, s.present);   // untouched on failure
        const std::wstring text = error;
        // The message must carry the file's path, the line and the key or rule at fault.
        EXPECT_NE(std::wstring::npos, text.find(file.Path())) << Narrow(text);
        EXPECT_NE(std::wstring::npos, text.find(c.line)) << Narrow(text);
        EXPECT_NE(std::wstring::npos, text.find(c.what)) << Narrow(text);
    }
}

TEST_F(ScenarioFileTest, MissingFileIsReported)
{
    // A temporary file, made and then deleted, gives a path that does not exist.
    TempFile file;
    DeleteFileW(file.Path().c_str());
    TksSimScenario s;
    wchar_t error[512] = L"";
    EXPECT_FALSE(TksSim_LoadScenarioFile(file.Path().c_str(), &s, error, 512));
    EXPECT_NE(std::wstring::npos, std::wstring(error).find(file.Path()));
}

TEST_F(ScenarioFileTest, SetScenarioReplacesTheOneInForce)
{
    // Two fields are changed from the defaults, so the round trip through TksSim_GetScenario shows
    // that the scenario in force is the one given.
    TksSimScenario s = Defaults();
    s.trackerType = QX_TRACKER_TYPE1;
    s.pressEvery = 17;
    Use(s);
    TksSimScenario got;
    TksSim_GetScenario(&got);
    EXPECT_EQ(0, memcmp(&s, &got, sizeof(s)));
    auto dev = Connected();
    // A device connected afterwards reports the tracker type of the new scenario.
    EXPECT_EQ(QX_TRACKER_TYPE1, dev->TrackerType());
}

// A fresh copy of the library reads TKSSIM_SCENARIO at its first need; the
// copy has its own state, untouched by the other tests.
TEST_F(ScenarioFileTest, EnvironmentFileAppliesOnlyWhenValid)
{
    wchar_t library[MAX_PATH];
    // GetModuleFileNameW returns 0 on failure, which it does when TKSU.dll is not loaded in this
    // process.
    ASSERT_NE(0u, GetModuleFileNameW(GetModuleHandleW(L"TKSU.dll"), library, MAX_PATH));
    TempFile copy;
    // Loading the copy from another path gives a second module with its own state, which the
    // handle check below confirms.
    ASSERT_TRUE(CopyFileW(library, copy.Path().c_str(), FALSE));

    struct Case {
        const char* text;   // null: the named file does not exist
        int trackerType;
    };
    // Only the first case is valid. A bad value, an unknown key or a missing file must leave the
    // whole file unused, so the type stays QX_TRACKER_TYPE2.
    const Case cases[] = {
        { "trackerType = 3\n", QX_TRACKER_TYPE3 },
        { "trackerType = 9\n", QX_TRACKER_TYPE2 },
        { "trackerType = 3\ncolour = red\n", QX_TRACKER_TYPE2 },
        { nullptr, QX_TRACKER_TYPE2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "missing");
        TempFile scenario(c.text);
        if (c.text == nullptr)
            DeleteFileW(scenario.Path().c_str());
        // Set before loading because the copy reads the variable at its first need, and cleared
        // right after that first call so no other test sees it.
        ASSERT_TRUE(SetEnvironmentVariableW(L"TKSSIM_SCENARIO", scenario.Path().c_str()));
        HMODULE fresh = LoadLibraryW(copy.Path().c_str());
        ASSERT_NE(nullptr, fresh);
        ASSERT_NE(GetModuleHandleW(L"TKSU.dll"), fresh);
        auto getScenario = reinterpret_cast<void (*)(TksSimScenario*)>(
            reinterpret_cast<void*>(GetProcAddress(fresh, "TksSim_GetScenario")));
        ASSERT_NE(nullptr, getScenario);
        TksSimScenario s;
        getScenario(&s);   // the first need reads the file
        SetEnvironmentVariableW(L"TKSSIM_SCENARIO", nullptr);
        EXPECT_EQ(c.trackerType, s.trackerType);
        // Freeing the copy lets the next case load it anew, with state read from its own scenario.
        FreeLibrary(fresh);
    }
}

} // namespace
