// Reading the plug-ins registered with the host: complete entries, missing and
// mistyped values, missing files, and the load-at-start-up flag. The entries
// live under a key of this process's own below HKEY_CURRENT_USER; the host
// reads HKEY_LOCAL_MACHINE the same way.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRegKey.h"
#include "CRegisteredPlugIns.h"

namespace {

// Two fixed UUIDs; B sorts after A, which EntriesComeInTheOrderOfTheirKeys relies on.
const wchar_t kUuidA[] = L"{0A000000-0000-4000-8000-00000000000A}";
const wchar_t kUuidB[] = L"{0B000000-0000-4000-8000-00000000000B}";

// Each wide character is cut to a char, which keeps ASCII text readable in failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// This test program's own path serves as a plug-in file that surely exists.
std::wstring ThisProgram()
{
    wchar_t path[MAX_PATH];
    DWORD chars = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, chars);
}

class RegisteredPlugInsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key per process id keeps parallel runs apart; deleting it first clears what an earlier
        // process with the same id left.
        m_key = L"Software\\HostStandIn\\Tests\\Registered-" + std::to_wstring(GetCurrentProcessId());
        RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str()); }

    void SetText(const wchar_t* uuid, const wchar_t* name, const std::wstring& text,
                 DWORD type = REG_SZ)
    {
        // The size counts the terminator, in bytes: "abc" is 4 characters, 8 bytes.
        Set(uuid, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void SetNumber(const wchar_t* uuid, const wchar_t* name, DWORD number)
    {
        Set(uuid, name, REG_DWORD, &number, sizeof(number));
    }
    void Set(const wchar_t* uuid, const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        CRegKey key;
        const std::wstring path = m_key + L"\\" + uuid;
        // An ASSERT inside a void helper only leaves the helper, not the test that called it.
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, path.c_str(), KEY_SET_VALUE));
        EXPECT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size));
    }
    // A complete entry whose file exists (this very program).
    void Register(const wchar_t* uuid, const wchar_t* name, DWORD loadMode)
    {
        SetText(uuid, L"Name", name);
        SetText(uuid, L"FileName", ThisProgram());
        SetNumber(uuid, L"LoadMode", loadMode);
    }

    std::vector<CRegisteredPlugIn> Read()
    {
        std::vector<CRegisteredPlugIn> plugIns;
        std::wstring error;
        // Read succeeds with an empty error even when entries have problems: each entry carries
        // its own problem text.
        EXPECT_TRUE(CRegisteredPlugIns(HKEY_CURRENT_USER, m_key).Read(plugIns, error))
            << Narrow(error);
        EXPECT_TRUE(error.empty());
        return plugIns;
    }

    std::wstring m_key;
};

}  // namespace

TEST_F(RegisteredPlugInsTest, NoKeyMeansNothingRegistered)
{
    // With the key absent, Read still succeeds and returns no entries.
    EXPECT_TRUE(Read().empty());
}

TEST_F(RegisteredPlugInsTest, ReadsACompleteEntry)
{
    Register(kUuidA, L"Vantorel Digitizer", 2);
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(1u, plugIns.size());
    const CRegisteredPlugIn& plugIn = plugIns[0];
    EXPECT_EQ(kUuidA, plugIn.uuid);
    EXPECT_EQ(L"Vantorel Digitizer", plugIn.name);
    EXPECT_EQ(ThisProgram(), plugIn.fileName);
    EXPECT_EQ(2u, plugIn.loadMode);
    EXPECT_TRUE(plugIn.LoadsAtStartUp());
    EXPECT_TRUE(plugIn.problem.empty()) << Narrow(plugIn.problem);
    // The title is the name, a space, then the UUID.
    EXPECT_EQ(std::wstring(L"Vantorel Digitizer ") + kUuidA, plugIn.Title());
}

TEST_F(RegisteredPlugInsTest, OnlyLoadModeTwoLoadsAtStartUp)
{
    Register(kUuidA, L"Disabled", 0);
    Register(kUuidB, L"When needed", 1);
    std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(2u, plugIns.size());
    EXPECT_FALSE(plugIns[0].LoadsAtStartUp());
    EXPECT_FALSE(plugIns[1].LoadsAtStartUp());
    EXPECT_TRUE(plugIns[0].problem.empty());
    EXPECT_TRUE(plugIns[1].problem.empty());

    // Without a LoadMode value an entry loads when needed, which is no problem.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
    SetText(kUuidA, L"Name", L"No mode");
    SetText(kUuidA, L"FileName", ThisProgram());
    plugIns = Read();
    ASSERT_EQ(1u, plugIns.size());
    // With no LoadMode value, the entry reads as mode 1.
    EXPECT_EQ(1u, plugIns[0].loadMode);
    EXPECT_FALSE(plugIns[0].LoadsAtStartUp());
    EXPECT_TRUE(plugIns[0].problem.empty()) << Narrow(plugIns[0].problem);
}

TEST_F(RegisteredPlugInsTest, AMissingFileIsNamedInTheProblem)
{
    const std::wstring missing = ThisProgram() + L".missing\\Digitize_Vantorel.rhp";
    SetText(kUuidA, L"Name", L"Gone");
    SetText(kUuidA, L"FileName", missing);
    SetNumber(kUuidA, L"LoadMode", 2);
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(1u, plugIns.size());
    // A missing file is a problem, yet the entry keeps its path and its load mode 2.
    EXPECT_EQ(L"its file " + missing + L" does not exist", plugIns[0].problem);
    EXPECT_EQ(missing, plugIns[0].fileName);
    EXPECT_TRUE(plugIns[0].LoadsAtStartUp());
}

TEST_F(RegisteredPlugInsTest, AFolderIsNoPlugInFile)
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    SetText(kUuidA, L"Name", L"Folder");
    SetText(kUuidA, L"FileName", windows);
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(1u, plugIns.size());
    // The Windows folder exists but is no file, and the problem says so.
    EXPECT_EQ(L"its file " + std::wstring(windows) + L" is a folder", plugIns[0].problem);
}

TEST_F(RegisteredPlugInsTest, MissingValuesAreNamed)
{
    SetText(kUuidA, L"FileName", ThisProgram());
    SetText(kUuidB, L"Name", L"No file");
    SetNumber(kUuidB, L"LoadMode", 2);
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(2u, plugIns.size());
    EXPECT_EQ(L"it has no Name value", plugIns[0].problem);
    // Without a name, the title is the UUID alone.
    EXPECT_EQ(kUuidA, plugIns[0].Title());
    EXPECT_EQ(L"it has no FileName value", plugIns[1].problem);
    EXPECT_TRUE(plugIns[1].fileName.empty());

    // A key with no values at all: the first missing value is the one named.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
    // A key with only an unrelated value still counts as an entry; Name is checked before
    // FileName, so Name is the one named.
    Set(kUuidA, L"Other", REG_SZ, L"", sizeof(wchar_t));
    ASSERT_EQ(1u, Read().size());
    EXPECT_EQ(L"it has no Name value", Read()[0].problem);
}

TEST_F(RegisteredPlugInsTest, MistypedValuesAreNamed)
{
    Register(kUuidA, L"Mode as text", 2);
    // Overwriting LoadMode with text makes it mistyped, and the entry then does not load at
    // start-up.
    SetText(kUuidA, L"LoadMode", L"2");
    const DWORD number = 7;
    Register(kUuidB, L"Name as number", 2);
    // A Name stored as a DWORD is reported as not text.
    Set(kUuidB, L"Name", REG_DWORD, &number, sizeof(number));
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(2u, plugIns.size());
    EXPECT_EQ(L"its LoadMode value is not a number (REG_DWORD)", plugIns[0].problem);
    EXPECT_FALSE(plugIns[0].LoadsAtStartUp());
    EXPECT_EQ(L"its Name value is not text", plugIns[1].problem);
}

TEST_F(RegisteredPlugInsTest, FileNameMustBeAFullPath)
{
    Register(kUuidA, L"Relative", 2);
    // A bare file name is refused, and the problem repeats it.
    SetText(kUuidA, L"FileName", L"Digitize_Vantorel.rhp");
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(1u, plugIns.size());
    EXPECT_EQ(L"its FileName is not a full path: Digitize_Vantorel.rhp", plugIns[0].problem);
}

TEST_F(RegisteredPlugInsTest, ExpandableFileNameIsExpanded)
{
    Register(kUuidA, L"Expanded", 2);
    // REG_EXPAND_SZ is expanded before the checks; the result is compared ignoring case, since its
    // spelling may differ from the system folder's.
    SetText(kUuidA, L"FileName", L"%SystemRoot%\\system32\\kernel32.dll", REG_EXPAND_SZ);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(1u, plugIns.size());
    EXPECT_EQ(0, _wcsicmp((std::wstring(system) + L"\\kernel32.dll").c_str(),
                          plugIns[0].fileName.c_str()))
        << Narrow(plugIns[0].fileName);
    EXPECT_TRUE(plugIns[0].problem.empty()) << Narrow(plugIns[0].problem);
}

TEST_F(RegisteredPlugInsTest, EntriesComeInTheOrderOfTheirKeys)
{
    Register(kUuidB, L"Second", 2);
    // B is written first, yet A comes first: entries follow their key names, not when they were
    // made.
    Register(kUuidA, L"First", 2);
    const std::vector<CRegisteredPlugIn> plugIns = Read();
    ASSERT_EQ(2u, plugIns.size());
    EXPECT_EQ(L"First", plugIns[0].name);
    EXPECT_EQ(L"Second", plugIns[1].name);
}

TEST(RegisteredPlugIns, TellsWhereItReads)
{
    // Built with no arguments, the reader names its default place under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(L"HKEY_LOCAL_MACHINE\\Software\\HostStandIn\\Plug-ins", CRegisteredPlugIns().Where());
}
