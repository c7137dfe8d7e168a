/*
 * A gtest fixture that gives each test a fresh simulated tracker, a registry profile of its own, a
 * capture of debug output and a host application, all built in SetUp. Tests edit the scenario
 * through Scenario(), and Load applies it before loading the probe build from the program's
 * folder. The probe queries find exports in the loaded module, so they need a successful Load
 * first. The trace queries sync the capture and wait for output to settle, then answer from every
 * line captured since SetUp.
 */
#include "PlugInHarness.h"
#include "ProgramFolder.h"
#include "TraceLines.h"

#include <sstream>

std::wstring PlugInHarness::OutPath(const wchar_t* name)
{
    return BesideProgram(name);
}

void PlugInHarness::SetUp()
{
    TksSim_DefaultScenario(&m_scenario);
    m_scenario.pathFrames = 0;  // endless unless a test says otherwise
    // Applied at once so the simulated tracker has these defaults before any load; the log and
    // stats are then cleared so TrackerCalls and TrackerStats count only from here on.
    ApplyScenario();
    TksSim_ClearCallLog();
    TksSim_ResetStats();

    // A profile of the test's own, so runs never see each other's values.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstringstream root;
    // For suite PlugInLoad and test TwoCyclesLeaveNoMenuBehind this gives
    // Software\VantorelTests\PlugInLoad.TwoCyclesLeaveNoMenuBehind.
    root << L"Software\\VantorelTests\\" << info->test_suite_name() << L"." << info->name();
    m_profileRoot = root.str();
    // Removes whatever an earlier run left under this root, for example one that ended before
    // TearDown.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());

    std::wstring error;
    // An ASSERT failing here returns from SetUp with m_app still empty, which is why TearDown
    // tests m_app before using it.
    ASSERT_TRUE(m_traces.Start(error)) << "debug capture: " << std::string(error.begin(), error.end());

    CHostOptions options;
    options.profileRoot = m_profileRoot;
    options.dialogTimeoutMs = 4000;
    m_app.reset(new CHostApplication(options));
    ASSERT_TRUE(m_app->Create(error));
}

void PlugInHarness::TearDown()
{
    // The plug-in is unloaded before the dialog check, so a dialog raised while unloading is
    // counted too.
    if (m_app && m_app->IsPlugInLoaded())
        m_app->UnloadPlugIn();
    if (m_app) {
        EXPECT_TRUE(m_app->Dialogs().Errors().empty()) << "a dialog was left unanswered";
    }
    m_app.reset();
    m_traces.Stop();
    RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
}

void PlugInHarness::ApplyScenario()
{
    TksSim_SetScenario(&m_scenario);
}

bool PlugInHarness::Load()
{
    // Applies the scenario so edits made through Scenario() since the last apply take effect, and
    // clears the error so that a successful load leaves it empty.
    ApplyScenario();
    m_loadError.clear();
    return m_app->LoadPlugIn(OutPath(ProbeName()).c_str(), m_loadError);
}

void PlugInHarness::Unload()
{
    m_app->UnloadPlugIn();
}

PlugInProbeState PlugInHarness::ProbeState()
{
    PlugInProbeState state = {};
    // The handle is found only while the probe build is loaded; without the export the test gets
    // an added failure and an all-zero state.
    HMODULE module = GetModuleHandleW(ProbeName());
    auto probe = reinterpret_cast<ProbeGetStateProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "Probe_GetState")));
    if (probe)
        probe(&state);
    else
        ADD_FAILURE() << "the probe build is not loaded";
    return state;
}

int PlugInHarness::ProbeStopPipeThread()
{
    HMODULE module = GetModuleHandleW(ProbeName());
    auto stop = reinterpret_cast<ProbeStopPipeThreadProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "Probe_StopPipeThread")));
    if (!stop) {
        ADD_FAILURE() << "the probe build is not loaded";
        return -1;
    }
    // -1 is returned only when the export is not found; otherwise the probe's own result is passed
    // through.
    return stop();
}

std::vector<std::string> PlugInHarness::TrackerCalls()
{
    // The first call, with no buffer, yields the length; the extra byte is room for the terminator
    // that the second call writes.
    std::string text(TksSim_GetCallLog(nullptr, 0) + 1, '\0');
    TksSim_GetCallLog(&text[0], static_cast<DWORD>(text.size()));
    std::vector<std::string> calls;
    // Built from c_str() so reading stops at the terminator; empty lines are then skipped.
    std::istringstream lines(text.c_str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            calls.push_back(line);
    return calls;
}

// The reader's lines go out through a thread of its own, a moment after the
// work they tell of: a count waits until the lines have stopped coming for a
// little while.
void PlugInHarness::SettleTraces()
{
    const DWORD kQuietMs = 40;
    const DWORD kLongestMs = 1000;
    const DWORD start = GetTickCount();
    size_t seen = m_traces.Lines().size();
    // For example, with counts of 3, 5 and 5 after each sleep, the loop records 5 and stops after
    // the second unchanged read, about 80 ms in; output that never goes quiet ends the wait after
    // about a second.
    while (GetTickCount() - start < kLongestMs) {
        Sleep(kQuietMs);
        const size_t now = m_traces.Lines().size();
        if (now == seen)
            break;
        seen = now;
    }
}

std::vector<std::string> PlugInHarness::Traces()
{
    // The sync comes before the settle, so lines already sent are counted before the wait for more
    // begins.
    m_traces.Sync();
    SettleTraces();
    return m_traces.Lines();
}

int PlugInHarness::TraceCount(const char* line)
{
    m_traces.Sync();
    SettleTraces();
    return m_traces.Count(line);
}

int PlugInHarness::TraceCountStartingWith(const char* start)
{
    // Goes through Traces, so it gets the same sync and settle as TraceCount.
    return CountStartingWith(Traces(), start);
}

int PlugInHarness::TraceCountContaining(const char* text)
{
    return CountContaining(Traces(), text);
}

TksSimStats PlugInHarness::TrackerStats()
{
    TksSimStats stats = {};
    TksSim_GetStats(&stats);
    return stats;
}
