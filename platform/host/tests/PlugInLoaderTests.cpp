// The host's lifecycle of a plug-in, seen through the fixture plug-ins'
// traces on the debug output.
#include <gtest/gtest.h>

#include <thread>

#include "CHostApplication.h"
#include "CRegKey.h"
#include "TestFiles.h"

namespace {

const char kGoodName[] = "Fixture Digitizer";

std::string Narrow(const std::wstring& text)
{
    // The converted text with its terminator must fit in these 1024 bytes; a longer text makes the
    // conversion return 0, and the result is then an empty string.
    char buffer[1024];
    int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof(buffer), nullptr,
                                    nullptr);
    return bytes > 0 ? std::string(buffer) : std::string();
}

// Trace lines end in CR LF, so a text searched with this ending matches only a line that ends
// right there, not a longer line that starts with it.
std::string Line(const std::string& text) { return text + "\r\n"; }

// The fixture also listens to the host: each picked point arrives in m_picked as its number and x
// coordinate.
class PlugInLoaderTest : public ::testing::Test, protected IHostListener {
protected:
    void SetUp() override
    {
        // A profile root named after this process keeps parallel runs apart; deleting it first
        // drops what an earlier process with the same id left.
        m_options.profileRoot = L"Software\\HostStandIn\\Tests\\Loader-" +
                                std::to_wstring(GetCurrentProcessId());
        RegDeleteTreeW(HKEY_CURRENT_USER, m_options.profileRoot.c_str());
        m_options.dialogTimeoutMs = 3000;
        std::wstring error;
        // The monitor runs before the host is built, so traces from creation on are caught.
        ASSERT_TRUE(m_traces.Start(error)) << Narrow(error);
        m_app.reset(new CHostApplication(m_options));
        ASSERT_TRUE(m_app->Create(error)) << Narrow(error);
        m_app->SetListener(this);
    }
    void TearDown() override
    {
        // The host goes first, so traces written while it shuts down still reach the running
        // monitor; the profile root is removed only once the host is gone.
        m_app.reset();
        m_traces.Stop();
        RegDeleteTreeW(HKEY_CURRENT_USER, m_options.profileRoot.c_str());
    }

    void OnPickedPoint(long number, const ON_3dPoint& point) override
    {
        m_picked.push_back(std::make_pair(number, point.x));
    }

    void LoadGood()
    {
        std::wstring error;
        ASSERT_TRUE(m_app->LoadPlugIn(BesideTests(L"FixtureGood.rhp").c_str(), error)) << Narrow(error);
    }

    // Position of a trace line at or after from, or -1; every earlier line
    // was captured.
    int At(const std::string& text, int from = 0)
    {
        m_traces.Sync();
        return m_traces.IndexOf(Line(text).c_str(), from);
    }

    CHostOptions m_options;
    CDebugMonitor m_traces;
    std::unique_ptr<CHostApplication> m_app;
    std::vector<std::pair<long, double>> m_picked;
};

}  // namespace

TEST_F(PlugInLoaderTest, CallsInTheOrderThePlugInRelieson)
{
    LoadGood();
    m_app->SetDigitizerEnabled(true);
    m_app->UnloadPlugIn();

    const std::string section = kGoodName;
    const std::vector<std::string> expected = {
        "Fixture::Construct",
        "Fixture::LoadProfile " + section + " absent 0",
        "Fixture::OnLoadPlugIn",
        "Fixture::SetDigitizerEnabled 1",
        "Fixture::SetDigitizerEnabled 0",
        "Fixture::OnUnloadPlugIn",
        "Fixture::SaveProfile " + section + " 1",
        "Fixture::Destroy",
    };
    // The host also saves the profile into memory after the load, to show
    // the options in effect; the calls above come in this order among them.
    int previous = -1;
    for (const std::string& text : expected) {
        // Searching from just after the previous match makes each line come strictly after the one
        // before; a line not found gives -1 and fails the check. The profile counter is absent and
        // 0 on this first load, and 1 is saved at unload.
        const int at = At(text, previous + 1);
        EXPECT_GT(at, previous) << text;
        previous = at;
    }
    EXPECT_FALSE(m_app->IsPlugInLoaded());
    EXPECT_EQ(nullptr, GetModuleHandleW(L"FixtureGood.rhp"));
}

TEST_F(PlugInLoaderTest, RefusesLibrariesItCannotUse)
{
    struct Case {
        const wchar_t* file;
        std::vector<std::wstring> said;
    };
    // The wrong version names the file, the version it carries and the one the host wants; no
    // version names the missing export; a missing file names the system's error 126, module not
    // found.
    const Case cases[] = {
        {L"FixtureWrongVersion.rhp", {L"FixtureWrongVersion.rhp", L"200612059", L"200612060"}},
        {L"FixtureNoVersion.rhp", {L"FixtureNoVersion.rhp", L"RhinoPlugInSdkVersion", L"200612060"}},
        {L"NoSuchPlugIn.rhp", {L"NoSuchPlugIn.rhp", L"error 126"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        std::wstring error;
        EXPECT_FALSE(m_app->LoadPlugIn(BesideTests(c.file).c_str(), error));
        for (const std::wstring& part : c.said)
            EXPECT_NE(std::wstring::npos, error.find(part)) << Narrow(error);
        EXPECT_EQ(error, m_app->LastError());
        EXPECT_FALSE(m_app->IsPlugInLoaded());
        EXPECT_EQ(nullptr, GetModuleHandleW(c.file));
    }
    // Refused before any host call: the plug-ins were built and destroyed only.
    EXPECT_EQ(-1, At("Fixture::OnLoadPlugIn"));
    // Two Destroy traces, one per fixture file that exists; the missing file ran no code.
    EXPECT_EQ(2, m_traces.Count("Fixture::Destroy\r\n"));
}

TEST_F(PlugInLoaderTest, FailedLoadIsReportedAndFreesTheLibrary)
{
    std::wstring error;
    EXPECT_FALSE(m_app->LoadPlugIn(BesideTests(L"FixtureLoadFails.rhp").c_str(), error));
    // The refusal names the plug-in by the name it gives itself, not by its file.
    EXPECT_EQ(L"Fixture Digitizer failed to load", error);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"FixtureLoadFails.rhp"));
    // A load that failed is never unloaded, yet the plug-in is destroyed after its OnLoadPlugIn.
    EXPECT_EQ(-1, At("Fixture::OnUnloadPlugIn"));
    EXPECT_GT(At("Fixture::Destroy"), At("Fixture::OnLoadPlugIn"));
    // The menu it had inserted left the host's bar before the library went.
    EXPECT_EQ(1, GetMenuItemCount(m_app->MenuBar()));
    EXPECT_TRUE(m_app->PlugInPopups().empty());
}

TEST_F(PlugInLoaderTest, PlugInAndCommandAreKnownWhileLoaded)
{
    LoadGood();
    HMODULE module = m_app->PlugInModule();
    ASSERT_NE(nullptr, module);
    // While loaded, the module maps back to the very plug-in the host holds, and its one command
    // to the same module.
    EXPECT_EQ(m_app->PlugIn(), HostSdk_FindPlugIn(module));
    EXPECT_EQ(module, m_app->PlugIn()->PlugInInstance());
    ASSERT_EQ(1, HostSdk_CommandCount());
    EXPECT_EQ(module, HostSdk_CommandAt(0)->CommandInstance());
    EXPECT_EQ(L"Fixture Digitizer", m_app->PlugInName());
    // The profile key is the plug-in's UUID, the key its profile section sits under in
    // ProfileSurvivesBetweenLoads.
    EXPECT_EQ(L"{6A1F3C20-9B7D-4E55-8C21-3D5E7710A402}", m_app->ProfileKey());

    m_app->UnloadPlugIn();
    // After unloading, neither the plug-in nor its command can be found by module any more.
    EXPECT_EQ(nullptr, HostSdk_FindPlugIn(module));
    EXPECT_EQ(0, HostSdk_CommandCount());
}

TEST_F(PlugInLoaderTest, ReadsTheDeveloperInformation)
{
    LoadGood();
    const CPlugInDeveloperInfo& info = m_app->DeveloperInfo();
    EXPECT_EQ(200612060, info.sdkVersion);
    EXPECT_EQ(200710174, info.sdkServiceRelease);
    EXPECT_EQ(L"Fixture Works", info.organization);
    EXPECT_EQ(L"1 Test Lane\r\nSuite 2\r\nTestville", info.address);
    EXPECT_EQ(L"Testland", info.country);
    EXPECT_EQ(L"+00 123", info.phone);
    EXPECT_EQ(L"+00 124", info.fax);
    EXPECT_EQ(L"support@fixture.invalid", info.email);
    EXPECT_EQ(L"https://fixture.invalid", info.website);
    EXPECT_EQ(L"https://fixture.invalid/update", info.updateUrl);
    // Describe joins the address's CR LF separated lines with slashes on one line.
    EXPECT_NE(std::wstring::npos, info.Describe().find(L"Address: 1 Test Lane / Suite 2 / Testville\n"));
}

TEST_F(PlugInLoaderTest, ProfileSurvivesBetweenLoads)
{
    LoadGood();
    m_app->UnloadPlugIn();
    LoadGood();
    m_app->UnloadPlugIn();
    // The counter crosses the reload: the second load finds the 1 saved by the first unload, and
    // the second unload saves 2.
    EXPECT_GE(At(std::string("Fixture::LoadProfile ") + kGoodName + " found 1"), 0);
    EXPECT_GE(At(std::string("Fixture::SaveProfile ") + kGoodName + " 2"), 0);

    // The profile sits under the profile root, then the plug-in's UUID, then its name, with
    // Counter stored as the bytes of a double.
    const std::wstring key = m_options.profileRoot + L"\\{6A1F3C20-9B7D-4E55-8C21-3D5E7710A402}\\Fixture Digitizer";
    double stored = 0;
    DWORD type = 0, size = sizeof(stored);
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Counter",
                                          RRF_RT_REG_BINARY, &type, &stored, &size));
    EXPECT_EQ(2.0, stored);
}

// A plug-in that overrides only what it must still loads, takes the digitizer's
// switch, and leaves no menu, no help and no profile values behind.
TEST_F(PlugInLoaderTest, APlugInThatKeepsTheBaseOperationsLoadsAsADigitizer)
{
    std::wstring error;
    ASSERT_TRUE(m_app->LoadPlugIn(BesideTests(L"FixtureBare.rhp").c_str(), error)) << Narrow(error);
    EXPECT_EQ(L"Bare Digitizer", m_app->PlugInName());
    EXPECT_EQ(1, GetMenuItemCount(m_app->MenuBar()));
    EXPECT_TRUE(m_app->PlugInPopups().empty());
    // Help returns 0 here, as it does with nothing loaded.
    EXPECT_EQ(0, m_app->ShowPlugInHelp());

    m_app->SetDigitizerEnabled(true);
    m_app->UnloadPlugIn();
    EXPECT_GE(At("Bare::SetDigitizerEnabled 1"), 0);
    EXPECT_GT(At("Bare::SetDigitizerEnabled 0"), At("Bare::SetDigitizerEnabled 1"));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"FixtureBare.rhp"));

    // The host may have made the plug-in's section; nothing may be stored in it.
    const std::wstring section =
        m_options.profileRoot + L"\\{6A1F3C22-9B7D-4E55-8C21-3D5E7710A404}\\Bare Digitizer";
    CRegKey key;
    // The section need not exist; only when it opens are its values counted.
    if (key.Open(HKEY_CURRENT_USER, section.c_str(), KEY_READ) == ERROR_SUCCESS) {
        DWORD values = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, &values, nullptr, nullptr,
                                                  nullptr, nullptr));
        EXPECT_EQ(0u, values);
    }
}

TEST_F(PlugInLoaderTest, PlugInFolderHasATrailingBackslashOrIsNone)
{
    struct Case {
        bool reportNone;
        std::string traced;
    };
    // An empty name gives the tests' folder itself, the text the first case expects traced.
    const std::wstring exe = BesideTests(L"");
    const Case cases[] = {
        {false, "Fixture::Folder " + Narrow(exe)},
        {true, "Fixture::Folder (none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traced);
        m_app->SetReportNoPlugInFolder(c.reportNone);
        LoadGood();
        m_app->UnloadPlugIn();
        EXPECT_GE(At(c.traced), 0);
    }
}

TEST_F(PlugInLoaderTest, MenuIsInsertedRoutedAndRemovedOverTwoCycles)
{
    HMENU bar = m_app->MenuBar();
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // Clearing the traces lets each cycle's counts see only its own lines.
        m_traces.Clear();
        LoadGood();
        // The host's bar holds one item; the plug-in's popup becomes the second, at position 1.
        ASSERT_EQ(2, GetMenuItemCount(bar));
        wchar_t text[32];
        GetMenuStringW(bar, 1, text, 32, MF_BYPOSITION);
        EXPECT_STREQ(L"Fixture", text);
        ASSERT_EQ(1u, m_app->PlugInPopups().size());
        EXPECT_EQ(GetSubMenu(bar, 1), m_app->PlugInPopups()[0]);

        // A command id inside the plug-in's popup returns the fixture's answer; 999 is not its own
        // and returns 0.
        EXPECT_EQ(101, m_app->PickMenuItem(33101));
        EXPECT_EQ(0, m_app->PickMenuItem(999));  // not the plug-in's
        // A WM_COMMAND to the main window reaches the plug-in too; its trace is counted after the
        // unload.
        SendMessageW(m_app->MainWnd(), WM_COMMAND, MAKEWPARAM(33100, 0), 0);
        EXPECT_EQ(1, m_traces.Count("Fixture::OnMenuCommand 33101\r\n"));

        m_app->UnloadPlugIn();
        EXPECT_EQ(1, GetMenuItemCount(bar));
        EXPECT_GE(At("Fixture::InsertMenu 1"), 0);
        EXPECT_GE(At("Fixture::PopupAlive 1"), 0);
        // Each id reached the plug-in once per cycle, and 999 never did.
        EXPECT_EQ(1, m_traces.Count("Fixture::OnMenuCommand 33100\r\n"));
        EXPECT_EQ(0, m_traces.Count("Fixture::OnMenuCommand 999\r\n"));
    }
}

TEST_F(PlugInLoaderTest, RunsCommandsByEnglishOrLocalName)
{
    struct Case {
        const wchar_t* name;
        const char* answer;
        bool found;
        int result;
    };
    // A lower-case English name is still found; the answer queued for the box decides success or
    // cancel; an unknown name runs nothing, leaving result at -1 and showing no box.
    const Case cases[] = {
        {L"FixtureCommand", "yes", true, CRhinoCommand::success},
        {L"fixturecommand", "no", true, CRhinoCommand::cancel},
        {L"FixtureBefehl", "yes", true, CRhinoCommand::success},
        {L"NoSuchCommand", nullptr, false, -1},
    };
    LoadGood();
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        m_app->Dialogs().Clear();
        if (c.answer) {
            CDialogAnswer answer;
            std::wstring error;
            std::wstring steps = L"click:";
            steps += c.answer[0] == 'y' ? L"yes" : L"no";
            ASSERT_TRUE(CDialogAnswer::Parse(steps.c_str(), answer, error));
            m_app->Dialogs().Queue(answer);
        }
        int result = -1;
        EXPECT_EQ(c.found, m_app->RunCommand(c.name, result));
        EXPECT_EQ(c.result, result);
        // Each command found shows exactly one question box, titled Fixture.
        EXPECT_EQ(c.found ? 1u : 0u, m_app->Dialogs().Dialogs().size());
        if (c.found) {
            const CDialogRecord& box = m_app->Dialogs().Dialogs()[0];
            EXPECT_TRUE(box.messageBox);
            EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION), box.messageBoxType);
            EXPECT_EQ(L"Fixture", box.title);
        }
        EXPECT_TRUE(m_app->Dialogs().Errors().empty());
    }
    ASSERT_TRUE(m_traces.Sync());
    EXPECT_EQ(3, m_traces.Count("Fixture::RunCommand\r\n"));
}

TEST_F(PlugInLoaderTest, HelpGetsTheMainWindow)
{
    EXPECT_EQ(0, m_app->ShowPlugInHelp());  // nothing loaded
    LoadGood();
    EXPECT_EQ(7, m_app->ShowPlugInHelp());
}

TEST_F(PlugInLoaderTest, RaysFromAnotherThreadBecomePickedPoints)
{
    LoadGood();
    CRhinoDigitizerPlugIn* plugIn = static_cast<CRhinoDigitizerPlugIn*>(m_app->PlugIn());
    const int kRays = 4000;
    DWORD senderId = 0;

    // Before enabling: counted, never picked.
    plugIn->SendRay(ON_3dRay(), 0);
    plugIn->SendRay(ON_3dRay(), 1);
    m_app->SetDigitizerEnabled(true);
    std::thread sender([&] {
        senderId = GetCurrentThreadId();
        for (int i = 0; i < kRays; ++i) {
            ON_3dRay ray;
            ray.m_P = ON_3dPoint(i, 0, 0);
            // Every fourth ray, i = 3, 7, 11 and so on, carries flag 1: 1000 of them.
            plugIn->SendRay(ray, (i % 4) == 3 ? 1 : 0);
        }
    });
    // Waits at most 20 seconds for 4002 rays: the two early ones plus the sender's 4000.
    EXPECT_TRUE(m_app->Digitizer().WaitForRays(kRays + 2, 20000));
    sender.join();
    // Pumping after the join hands the pending picks to the listener before the digitizer is
    // disabled.
    m_app->PumpMessages(0);
    m_app->SetDigitizerEnabled(false);
    plugIn->SendRay(ON_3dRay(), 0);
    plugIn->SendRay(ON_3dRay(), 1);
    m_app->UnloadPlugIn();

    const CHostRayCounts counts = m_app->Digitizer().Counts();
    EXPECT_EQ(kRays + 4, counts.rays);
    // Flag 1 counts the sender's 1000 plus the early and the late ray with flag 1, 1002 in all;
    // only the 1000 sent while enabled became picks.
    EXPECT_EQ(kRays / 4 + 2, counts.flagOne);
    EXPECT_EQ(kRays / 4, counts.picked);
    // Index 4000 lies among the sender's rays, which start at index 2, so it holds the sender's
    // thread id.
    EXPECT_EQ(senderId, m_app->Digitizer().Rays()[kRays].threadId);
    ASSERT_EQ(static_cast<size_t>(kRays / 4), m_picked.size());
    for (size_t i = 0; i < m_picked.size(); ++i) {
        ASSERT_EQ(static_cast<long>(i + 1), m_picked[i].first);
        // Picks are numbered from 1 in order and keep the ray's x: pick 1 is ray 3 at x = 3, pick
        // 2 is ray 7 at x = 7.
        ASSERT_EQ(static_cast<double>(4 * i + 3), m_picked[i].second);
    }
}
