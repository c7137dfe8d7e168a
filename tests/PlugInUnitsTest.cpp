// The plug-in's pieces that need no host: version reading, the help path,
// frame to ray, and the frame factor.
#include <gtest/gtest.h>
#include "ProgramFolder.h"

#include <windows.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include "FrameFactor.h"
#include "HelpFile.h"
#include "MotionFrame.h"
#include "PlugInVersion.h"
#include "VersionReader.h"

namespace {

// Wraps BesideProgram so that each test can name the plug-in or a fixture by its file name alone.
std::wstring OutFile(const wchar_t* name)
{
    return BesideProgram(name);
}

// Each record asks for "SpecialBuild" as its extra key, so a read that finds that string should
// put the same text in both specialBuild and extraValue, which is what the loop below checks.
VersionDetails FreshDetails(const wchar_t* translation)
{
    VersionDetails details;
    details.translation = translation;
    details.extraKey = L"SpecialBuild";
    return details;
}

struct VersionCase {
    const wchar_t* file;
    const wchar_t* translation;
    const wchar_t* fileNumbers;
    const wchar_t* productNumbers;
    const wchar_t* fileVersion;
    const wchar_t* productVersion;
    const wchar_t* specialBuild;
};

TEST(VersionReader, ReadsNumbersAndTheRequestedBlock)
{
    // The plug-in's own version, from the build; the product numbers show three fields.
    const std::wstring version = L"" VANTOREL_VERSION_TEXT;
    // The product numbers carry only major, minor and build, while the full version text serves as
    // the file numbers and both version strings.
    const std::wstring productNumbers = std::to_wstring(VANTOREL_VERSION_MAJOR) + L"." +
                                        std::to_wstring(VANTOREL_VERSION_MINOR) + L"." +
                                        std::to_wstring(VANTOREL_VERSION_BUILD);
    // The plug-in's row expects an empty special build. The other-block fixture gives its numbers
    // but no strings, because its string block is not under the translation asked for.
    const VersionCase cases[] = {
        // The plug-in itself: its string block is the one it looks itself up in.
        {L"Digitize_Vantorel.rhp", L"000004B0", version.c_str(), productNumbers.c_str(),
         version.c_str(), version.c_str(), L""},
        {L"fixture_version_10_20.dll", L"040904B0", L"10.20.300.4000", L"11.21.301", L"10.20.300.4000",
         L"11.21.301.4001", L"field test 7"},
        // A block under another code page is not found: only the numbers come.
        {L"fixture_version_other_block.dll", L"000004B0", L"2.0.0.0", L"2.0.0", L"", L"", L""},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file);
        VersionDetails details = FreshDetails(c.translation);
        ASSERT_TRUE(ReadFileVersion(details, OutFile(c.file).c_str()));
        EXPECT_EQ(details.fileVersionNumbers, c.fileNumbers);
        EXPECT_EQ(details.productVersionNumbers, c.productNumbers);
        EXPECT_EQ(details.fileVersion, c.fileVersion);
        EXPECT_EQ(details.productVersion, c.productVersion);
        EXPECT_EQ(details.specialBuild, c.specialBuild);
        // extraValue should match specialBuild because FreshDetails set the extra key to
        // "SpecialBuild".
        EXPECT_EQ(details.extraValue, c.specialBuild);
    }
}

TEST(VersionReader, BuildDateIsThePlugInsWhateverTheFile)
{
    // The form is a three-letter month, a day padded with a space or a leading 1 to 3, a
    // four-digit year, then a 24-hour time.
    const std::wregex form(L"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] "
                           L"[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
    VersionDetails own = FreshDetails(L"000004B0");
    VersionDetails other = FreshDetails(L"040904B0");
    ASSERT_TRUE(ReadFileVersion(own, OutFile(L"Digitize_Vantorel.rhp").c_str()));
    ASSERT_TRUE(ReadFileVersion(other, OutFile(L"fixture_version_10_20.dll").c_str()));
    EXPECT_TRUE(std::regex_match(own.buildDateTime, form)) << own.buildDateTime.c_str();
    // The date read through another file's record is the same text as the plug-in's own. So the
    // date does not come from the file being read.
    EXPECT_EQ(own.buildDateTime, other.buildDateTime);
}

// A file without a version resource and a file that does not exist both return false. Neither
// touches the fields. The build date stays empty, so the date is filled in only by a read that
// succeeds.
TEST(VersionReader, FileWithoutVersionResourceLeavesTheRecordAlone)
{
    const std::wstring files[] = {OutFile(L"fixture_no_version.dll"), OutFile(L"no such file.dll")};
    for (const std::wstring& file : files) {
        VersionDetails details = FreshDetails(L"040904B0");
        details.fileVersion = L"untouched";
        EXPECT_FALSE(ReadFileVersion(details, file.c_str()));
        EXPECT_EQ(details.fileVersion, L"untouched");
        EXPECT_TRUE(details.buildDateTime.empty());
        EXPECT_TRUE(details.fileVersionNumbers.empty());
    }
    VersionDetails details = FreshDetails(L"040904B0");
    // A null module is refused outright.
    EXPECT_FALSE(ReadModuleVersion(details, nullptr));
}

TEST(VersionReader, ReadsALoadedModule)
{
    // This data-file load only shows that the fixture can be opened. The module given to
    // ReadModuleVersion is the one loaded normally below.
    HMODULE module = LoadLibraryExW(OutFile(L"fixture_version_10_20.dll").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    FreeLibrary(module);
    module = LoadLibraryW(OutFile(L"fixture_version_10_20.dll").c_str());
    ASSERT_NE(module, nullptr);
    VersionDetails details = FreshDetails(L"040904B0");
    EXPECT_TRUE(ReadModuleVersion(details, module));
    EXPECT_EQ(details.fileVersionNumbers, L"10.20.300.4000");
    FreeLibrary(module);
}

TEST(VersionReader, OverlongExtraKeyIsNotLookedUp)
{
    VersionDetails details = FreshDetails(L"040904B0");
    // The 600-character key is skipped rather than failing the read. The call still returns true,
    // extraValue keeps "kept", and specialBuild is still read.
    std::wstring longKey(600, L'K');
    details.extraKey = longKey.c_str();
    details.extraValue = L"kept";
    ASSERT_TRUE(ReadFileVersion(details, OutFile(L"fixture_version_10_20.dll").c_str()));
    EXPECT_EQ(details.extraValue, L"kept");
    EXPECT_EQ(details.specialBuild, L"field test 7");
}

TEST(HelpFile, FolderIsJoinedAsGiven)
{
    const struct {
        const wchar_t* folder;
        const wchar_t* path;
    } cases[] = {
        {L"C:\\Plug-ins\\Vantorel\\", L"C:\\Plug-ins\\Vantorel\\Vantorel_Digitizer.chm"},
        {L"C:\\Plug-ins\\Vantorel", L"C:\\Plug-ins\\VantorelVantorel_Digitizer.chm"},
        {L"", L"Vantorel_Digitizer.chm"},
        {nullptr, L"Vantorel_Digitizer.chm"},
    };
    // The folder is joined to the file name with no separator added. A folder without a trailing
    // backslash runs straight into the name, and an empty or null folder gives the bare name.
    for (const auto& c : cases)
        EXPECT_EQ(AppendHelpFileName(c.folder), c.path);
}

TEST(MotionFrame, BecomesARayWithTheButtonFlag)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int sty;
        float ori[3];
        unsigned int flags;
    } cases[] = {
        {0, {0.5f, -0.25f, 1.0f}, 0u},
        {1, {0.5f, -0.25f, 1.0f}, 1u},
        {2, {0.5f, -0.25f, 1.0f}, 0u},
        {-1, {0.0f, 0.0f, 0.0f}, 0u},
        {1, {nan, 0.0f, -nan}, 1u},
    };
    for (const auto& c : cases) {
        // Zero-initialised, so any field the test does not set reads as zero.
        MotionFrame frame = {};
        frame.pos[0] = 1.5f;
        frame.pos[1] = -2.25f;
        frame.pos[2] = 0.1f;
        frame.sty = c.sty;
        memcpy(frame.ori, c.ori, sizeof(frame.ori));

        ON_3dRay ray;
        // Only sty 1 gives flag 1; sty 0, 2 and -1 give 0. The position and direction come through
        // whatever sty is.
        EXPECT_EQ(MotionFrameToRay(frame, ray), c.flags) << "sty " << c.sty;
        EXPECT_EQ(ray.m_P.x, 1.5);
        EXPECT_EQ(ray.m_P.y, -2.25);
        EXPECT_EQ(ray.m_P.z, static_cast<double>(0.1f));  // widened, not rounded to 0.1
        for (int i = 0; i < 3; ++i) {
            const double expected = c.ori[i];
            // Reads m_V's x, y and z as three consecutive doubles.
            const double got = (&ray.m_V.x)[i];
            // NaN never equals itself, so it is checked with isnan. A NaN or negated NaN direction
            // passes through unchanged.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, expected);
        }
    }
}

TEST(MotionFrame, LayoutOfTheBytesInThePipe)
{
    // Thirty-six bytes, the frame size the pipe carries. The first 8 bytes stay zero.
    unsigned char bytes[36] = {};
    const float pos[3] = {1.0f, 2.0f, 3.0f};
    const int sty = 1;
    const float ori[3] = {4.0f, 5.0f, 6.0f};
    // Position at offset 8, sty at 20 and orientation at 24.
    memcpy(bytes + 8, pos, 12);
    memcpy(bytes + 20, &sty, 4);
    memcpy(bytes + 24, ori, 12);
    MotionFrame frame;
    memcpy(&frame, bytes, sizeof(frame));
    ON_3dRay ray;
    // Flag 1, z of 3 and direction x of 4 confirm that each field sits at the offset the bytes
    // were written to.
    EXPECT_EQ(MotionFrameToRay(frame, ray), 1u);
    EXPECT_EQ(ray.m_P.z, 3.0);
    EXPECT_EQ(ray.m_V.x, 4.0);
}

TEST(FrameFactor, FollowsRateAndTrackerType)
{
    const struct {
        int rate, type;
        long factor;
    } cases[] = {
        {3, 0, 2}, {3, 2, 2}, {3, 3, 2}, {4, 2, 3}, {4, 3, 2}, {4, 1, 4}, {4, 7, 4},
        {0, 2, 1}, {1, 3, 1}, {5, 2, 1},
    };
    // Rate 3 gives 2 for types 0, 2 and 3. Rate 4 gives 3 for type 2, 2 for type 3, and 4 for
    // types 1 and 7. Rates 0, 1 and 5 give 1.
    for (const auto& c : cases)
        EXPECT_EQ(FrameFactor(c.rate, c.type), c.factor) << c.rate << "/" << c.type;
}

}  // namespace
