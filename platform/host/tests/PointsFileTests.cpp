// The picked points as a file: plain lines or OBJ by the file's extension,
// and what a failed write reports.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>

#include "CPointsFile.h"

namespace {

// The process id at the end keeps parallel test processes off each other's files; callers append
// extensions after it.
std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId());
}

std::string ReadAll(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(PointsFile, ChoosesObjByTheExtensionOnly)
{
    // Only the last extension counts, in any case: a folder named .obj, .obj before .txt, or a
    // bare obj without a dot means plain text.
    const struct {
        const wchar_t* path;
        bool obj;
    } cases[] = {
        {L"points.obj", true},          {L"C:\\out\\POINTS.OBJ", true},
        {L"points.txt", false},         {L"points", false},
        {L"C:\\x.obj\\points", false},  {L"points.obj.txt", false},
        {L"obj", false},                {L"./a/b.Obj", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.obj, CPointsFile::IsObj(c.path)) << c.path;
}

TEST(PointsFile, WritesOneLineAPointOrObjVertices)
{
    // Six decimals round 3.8381979 to 3.838198, and -0.0000004 prints as -0.000000, keeping its
    // sign.
    const std::vector<ON_3dPoint> points = {{3, 3.8381979, 10.187856}, {-6, 0, -0.0000004}};
    EXPECT_EQ("3.000000 3.838198 10.187856\n"
              "-6.000000 0.000000 -0.000000\n",
              CPointsFile::Text(points, false));
    // OBJ adds a header line, one v line per point, then one p line per point, numbered from 1.
    EXPECT_EQ("# Picked points, inches\n"
              "v 3.000000 3.838198 10.187856\n"
              "v -6.000000 0.000000 -0.000000\n"
              "p 1\n"
              "p 2\n",
              CPointsFile::Text(points, true));
    // With no points, plain text is empty and OBJ keeps only its header.
    EXPECT_EQ("", CPointsFile::Text({}, false));
    EXPECT_EQ("# Picked points, inches\n", CPointsFile::Text({}, true));
}

TEST(PointsFile, ReplacesTheFileWithTheFormatItsNameAsks)
{
    const std::vector<ON_3dPoint> points = {{1.5, -2.25, 4}};
    for (const wchar_t* extension : {L".txt", L".obj"}) {
        const std::wstring path = TempPath(L"points-test-") + extension;
        // The older, longer content must be gone entirely, so Write replaces the file rather than
        // writing over its start.
        std::ofstream(path.c_str()) << "older and longer content that must go\n";
        std::wstring error;
        ASSERT_TRUE(CPointsFile::Write(path, points, error)) << error.size();
        EXPECT_EQ(CPointsFile::Text(points, CPointsFile::IsObj(path)), ReadAll(path));
        DeleteFileW(path.c_str());
    }
}

TEST(PointsFile, SaysWhyItCannotWrite)
{
    // The process-named folder does not exist, so the write fails and the error names the path.
    const std::wstring path = TempPath(L"no-such-folder-") + L"\\points.txt";
    std::wstring error;
    EXPECT_FALSE(CPointsFile::Write(path, {{1, 2, 3}}, error));
    EXPECT_NE(std::wstring::npos, error.find(path));
}
