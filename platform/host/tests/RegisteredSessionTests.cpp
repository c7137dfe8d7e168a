// A host session without --plugin starts as a host does: it loads the
// plug-in registered to load at start-up and goes on past every registered
// one that it cannot load. The entries live under a key of this process's
// own below HKEY_LOCAL_MACHINE.
#include <gtest/gtest.h>

#include "CHostSession.h"
#include "CRegKey.h"
#include "TestFiles.h"

namespace {

// FixturePlugIn's own UUID.
const wchar_t kFixtureUuid[] = L"{6A1F3C20-9B7D-4E55-8C21-3D5E7710A402}";
const wchar_t kFirstUuid[] = L"{0A000000-0000-4000-8000-00000000000A}";
const wchar_t kLastUuid[] = L"{FF000000-0000-4000-8000-0000000000FF}";

// Notes which file was loaded.
class RecordingSession : public CHostSession {
public:
    explicit RecordingSession(const CHostSessionArgs& args) : CHostSession(args) {}

    std::wstring loadedFile;
    int loads = 0;

protected:
    void OnLoaded() override
    {
        ++loads;
        wchar_t path[MAX_PATH];
        DWORD chars = GetModuleFileNameW(App().PlugInModule(), path, MAX_PATH);
        loadedFile.assign(path, chars);
    }
};

class RegisteredSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
        m_args.registeredKey = L"Software\\HostStandIn\\Tests\\Registered-" + suffix;
        m_args.profileRoot = L"Software\\HostStandIn\\Tests\\RegisteredProfile-" + suffix;
        m_args.seconds = 0.2;
        m_args.dialogTimeoutMs = 3000;
        Clean();
    }
    void TearDown() override { Clean(); }
    void Clean()
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_args.registeredKey.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, m_args.profileRoot.c_str());
    }

    void Register(const wchar_t* uuid, const std::wstring& file, DWORD loadMode)
    {
        CRegKey key;
        const std::wstring path = m_args.registeredKey + L"\\" + uuid;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, path.c_str(), KEY_SET_VALUE));
        const std::wstring name = L"Registered fixture";
        RegSetValueExW(key.Get(), L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
        RegSetValueExW(key.Get(), L"FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
        RegSetValueExW(key.Get(), L"LoadMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&loadMode),
                       sizeof(loadMode));
    }

    CHostSessionArgs m_args;
};

}  // namespace

TEST_F(RegisteredSessionTest, GoesOnPastAnEntryItCannotLoadAndLoadsOnePlugIn)
{
    // A file that is not there, and a plug-in whose OnLoadPlugIn fails.
    const wchar_t* const unusable[] = {L"NoSuchPlugIn.rhp", L"FixtureLoadFails.rhp"};
    for (const wchar_t* file : unusable) {
        SCOPED_TRACE(std::string(file, file + wcslen(file)));
        Clean();
        Register(kFirstUuid, BesideTests(file), 2);
        Register(kFixtureUuid, BesideTests(L"FixtureGood.rhp"), 2);
        // A second one to load at start-up waits: the host holds one at a time.
        Register(kLastUuid, BesideTests(L"FixtureGood.rhp"), 2);
        RecordingSession session(m_args);
        EXPECT_EQ(CHostSession::exitOk, session.Run());
        EXPECT_EQ(1, session.loads);
        EXPECT_EQ(0, _wcsicmp(BesideTests(L"FixtureGood.rhp").c_str(), session.loadedFile.c_str()));
    }
}

TEST_F(RegisteredSessionTest, LoadsOnlyWhatAsksForStartUp)
{
    Register(kFixtureUuid, BesideTests(L"FixtureGood.rhp"), 1);
    RecordingSession session(m_args);
    EXPECT_EQ(CHostSession::exitLoadFailed, session.Run());
    EXPECT_EQ(0, session.loads);
}

TEST_F(RegisteredSessionTest, NothingToLoadFailsTheRun)
{
    {
        // One host per thread at a time: this one ends before the next begins.
        RecordingSession empty(m_args);
        EXPECT_EQ(CHostSession::exitLoadFailed, empty.Run());
    }
    Register(kFirstUuid, BesideTests(L"FixtureLoadFails.rhp"), 2);
    RecordingSession failing(m_args);
    EXPECT_EQ(CHostSession::exitLoadFailed, failing.Run());
    EXPECT_EQ(0, failing.loads);
}

TEST_F(RegisteredSessionTest, APlugInNamedOnTheCommandLineComesFirst)
{
    Register(kFixtureUuid, BesideTests(L"FixtureLoadFails.rhp"), 2);
    m_args.plugInPath = BesideTests(L"FixtureGood.rhp");
    RecordingSession session(m_args);
    EXPECT_EQ(CHostSession::exitOk, session.Run());
    EXPECT_EQ(0, _wcsicmp(m_args.plugInPath.c_str(), session.loadedFile.c_str()));
}
