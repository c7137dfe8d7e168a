/*
 * Runs a host session from the command line. Parse turns the arguments into CHostSessionArgs,
 * OptionsFor maps them onto the host application's options, and Run creates the application,
 * queues the dialog answers and repeats RunCycle once per cycle. Each cycle loads the plug-in,
 * either from a path or as the first registered one that loads at start-up, enables the digitizer
 * and pumps messages for the set time while toggling the digitizer and running timed commands. It
 * then disables the digitizer, unloads the plug-in and prints a summary, and only the last cycle
 * saves the points and the snapshot. Process resources are compared from the end of the first
 * cycle to the end of the last, and every console line goes through Say so host lines and trace
 * lines stay in order.
 */
#include "CHostSession.h"

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <random>

#include "CPointsFile.h"
#include "CProcessResources.h"
#include "CWindowSnapshot.h"

namespace {

// Longest slice of message pumping between checks of time, toggles and commands; Pump shortens it
// to meet the end of the session or the next toggle.
const DWORD kTickMs = 100;

// Accepts only a whole base-10 number that fills the text and lies within [low, high]: for "12x"
// end stops at the x, so it fails, and for empty text end equals text. value is written even when
// the result is false.
bool ParseCount(const wchar_t* text, long low, long high, long& value)
{
    wchar_t* end = nullptr;
    value = wcstol(text, &end, 10);
    return end != text && *end == L'\0' && value >= low && value <= high;
}

// Seconds of a session or into one: a number from 0 to a day, which a
// session's DWORD of milliseconds holds; no infinity, no NaN.
bool ParseSeconds(const wchar_t* text, double& seconds)
{
    wchar_t* end = nullptr;
    seconds = wcstod(text, &end);
    // wcstod also takes fractions and exponents, so "1.5" and "2e1" pass, but the whole text must
    // be consumed.
    return end != text && *end == L'\0' && seconds >= 0 && seconds <= 86400;
}

bool EndsWithPng(const std::wstring& path)
{
    // Needs at least one character before the extension, so ".png" alone fails; the comparison
    // ignores case, so "A.PNG" passes.
    return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".png") == 0;
}

// Wording for a registered plug-in whose load mode is not start-up, used in LoadRegisteredPlugIn's
// message; modes other than the two named get the generic phrase.
const wchar_t* NotAtStartUp(DWORD loadMode)
{
    switch (loadMode) {
    case CRhinoPlugIn::load_plugin_disabled:    return L"is disabled";
    case CRhinoPlugIn::load_plugin_when_needed: return L"loads when needed, not at start-up";
    }
    return L"does not load at start-up";
}

}  // namespace

// Printed when Parse fails; the registry path it names is kDefaultKey under HKEY_LOCAL_MACHINE.
const wchar_t* CHostSessionArgs::Usage()
{
    return L"usage: HostApp.exe [--plugin PATH] [--seconds N] [--no-enable] [--answer STEPS ...]\n"
           L"                   [--traces] [--profile-root KEY] [--dialog-timeout MS]\n"
           L"                   [--points FILE] [--snapshot FILE.png] [--ray-delay MS]\n"
           L"                   [--toggle MIN,MAX] [--command NAME@SECONDS ...] [--cycles N]\n"
           L"                   [--keep-rays N]\n"
           L"  Without --plugin: the plug-in registered under\n"
           L"        HKEY_LOCAL_MACHINE\\Software\\HostStandIn\\Plug-ins to load at start-up\n"
           L"  STEPS: dialog steps separated by commas, one --answer per dialog in order:\n"
           L"        radio:ID click:ID escape close wait:MS read:ID; ok, cancel, yes, no,\n"
           L"        retry, abort, ignore alone click that button\n";
}

// Walks argv once from index 1 and stops at the first bad option with error set. Options not given
// keep the defaults args already holds, repeated options overwrite, and only --command and
// --answer append. An option that needs a value but comes last falls through to the
// unknown-or-incomplete error.
bool CHostSessionArgs::Parse(int argc, wchar_t** argv, CHostSessionArgs& args, std::wstring& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::wstring option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == L"--no-enable") {
            args.enable = false;
        } else if (option == L"--traces") {
            args.traces = true;
        } else if (option == L"--plugin" && hasValue) {
            args.plugInPath = argv[++i];
        } else if (option == L"--profile-root" && hasValue) {
            args.profileRoot = argv[++i];
        } else if (option == L"--points" && hasValue) {
            args.pointsPath = argv[++i];
        } else if (option == L"--snapshot" && hasValue) {
            args.snapshotPath = argv[++i];
            // Checked at parse time, so a wrong name stops the run before any plug-in is loaded.
            if (!EndsWithPng(args.snapshotPath)) {
                error = L"the snapshot is a PNG file, its name ends in .png: " + args.snapshotPath;
                return false;
            }
        } else if (option == L"--seconds" && hasValue) {
            if (!ParseSeconds(argv[++i], args.seconds)) {
                error = L"bad number of seconds (0 to 86400): " + std::wstring(argv[i]);
                return false;
            }
        } else if (option == L"--dialog-timeout" && hasValue) {
            long ms = 0;
            // The lower bound of 1 matters because OptionsFor applies only a nonzero time-out, so
            // a 0 would be silently ignored.
            if (!ParseCount(argv[++i], 1, LONG_MAX, ms)) {
                error = L"bad dialog time-out: " + std::wstring(argv[i]);
                return false;
            }
            args.dialogTimeoutMs = static_cast<DWORD>(ms);
        } else if (option == L"--ray-delay" && hasValue) {
            long ms = 0;
            if (!ParseCount(argv[++i], 0, 60000, ms)) {
                error = L"bad ray delay (0 to 60000 ms): " + std::wstring(argv[i]);
                return false;
            }
            args.rayDelayMs = static_cast<DWORD>(ms);
        } else if (option == L"--toggle" && hasValue) {
            const std::wstring value = argv[++i];
            const size_t comma = value.find(L',');
            long low = 0, high = 0;
            // MIN is parsed first and becomes the lower bound for MAX, so "500,200" fails and
            // "200,200" gives a fixed interval. A missing comma or an empty side fails, and both
            // sides are capped at an hour.
            if (comma == std::wstring::npos ||
                !ParseCount(value.substr(0, comma).c_str(), 1, 3600000, low) ||
                !ParseCount(value.substr(comma + 1).c_str(), low, 3600000, high)) {
                error = L"bad toggle interval (MIN,MAX in ms, 1 <= MIN <= MAX): " + value;
                return false;
            }
            args.toggleMinMs = static_cast<DWORD>(low);
            args.toggleMaxMs = static_cast<DWORD>(high);
        } else if (option == L"--command" && hasValue) {
            const std::wstring value = argv[++i];
            const size_t at = value.rfind(L'@');
            double seconds = 0;
            if (at == 0 || at == std::wstring::npos || !ParseSeconds(value.c_str() + at + 1, seconds)) {
                error = L"bad command (NAME@SECONDS): " + value;
                return false;
            }
            // Seconds become milliseconds by truncation; the 86400 s limit gives 86,400,000 ms,
            // well inside a DWORD.
            args.commands.push_back({value.substr(0, at), static_cast<DWORD>(seconds * 1000.0)});
        } else if (option == L"--cycles" && hasValue) {
            long cycles = 0;
            if (!ParseCount(argv[++i], 1, 100000, cycles)) {
                error = L"bad number of cycles: " + std::wstring(argv[i]);
                return false;
            }
            args.cycles = static_cast<int>(cycles);
        } else if (option == L"--keep-rays" && hasValue) {
            long rays = 0;
            if (!ParseCount(argv[++i], 1, 20000000, rays)) {
                error = L"bad number of rays to keep: " + std::wstring(argv[i]);
                return false;
            }
            args.keepRays = static_cast<size_t>(rays);
        } else if (option == L"--answer" && hasValue) {
            CDialogAnswer answer;
            // CDialogAnswer::Parse fills error itself on failure.
            if (!CDialogAnswer::Parse(argv[++i], answer, error))
                return false;
            args.answers.push_back(answer);
        } else {
            error = L"unknown or incomplete option: " + option;
            return false;
        }
    }
    return true;
}

// Fields the user did not give keep CHostOptions' own defaults: the profile root when empty, the
// dialog time-out when 0 and the ray capacity when 0. Trace echo and ray delay are copied as they
// are, and the window is always shown.
CHostOptions CHostSession::OptionsFor(const CHostSessionArgs& args)
{
    CHostOptions options;
    options.echoTraces = args.traces;
    options.showWindow = true;
    if (!args.profileRoot.empty())
        options.profileRoot = args.profileRoot;
    if (args.dialogTimeoutMs)
        options.dialogTimeoutMs = args.dialogTimeoutMs;
    options.rayDelayMs = args.rayDelayMs;
    if (args.keepRays)
        options.rayCapacity = args.keepRays;
    return options;
}

// OptionsFor reads the args parameter, not m_args, so m_app's options do not depend on member
// order. They stay fixed for every cycle.
CHostSession::CHostSession(const CHostSessionArgs& args) : m_args(args), m_app(OptionsFor(args)) {}

CHostSession::~CHostSession() {}

// An explicit --plugin path takes priority; the registry is consulted only without one.
bool CHostSession::LoadPlugIn()
{
    if (!m_args.plugInPath.empty())
        return LoadFile(m_args.plugInPath);
    return LoadRegisteredPlugIn();
}

// Loads through m_app and reports the plug-in's name, its developer record and, when the host gave
// one, the folder passed to the plug-in. On failure only m_app's error text is printed.
bool CHostSession::LoadFile(const std::wstring& path)
{
    Say(L"Host: loading %ls\n", path.c_str());
    std::wstring error;
    if (!m_app.LoadPlugIn(path.c_str(), error)) {
        Say(L"Host: %ls\n", error.c_str());
        return false;
    }
    Say(L"Host: loaded %ls\n%ls", m_app.PlugInName().c_str(),
        m_app.DeveloperInfo().Describe().c_str());
    if (!m_app.FolderGiven().empty())
        Say(L"Host: told the plug-in its folder: %ls\n", m_app.FolderGiven().c_str());
    return true;
}

// What a host does at its start-up: every registered plug-in is accounted
// for, and one that cannot be loaded does not keep the next from loading.
bool CHostSession::LoadRegisteredPlugIn()
{
    const CRegisteredPlugIns registry(HKEY_LOCAL_MACHINE, m_args.registeredKey);
    std::vector<CRegisteredPlugIn> plugIns;
    std::wstring error;
    // Read treats a missing key as an empty list, not an error, and the next check reports that
    // case.
    if (!registry.Read(plugIns, error)) {
        Say(L"Host: %ls\n", error.c_str());
        return false;
    }
    if (plugIns.empty()) {
        Say(L"Host: no plug-in given with --plugin, and none registered under %ls\n",
            registry.Where().c_str());
        return false;
    }
    Say(L"Host: %u plug-in(s) registered under %ls\n", static_cast<unsigned>(plugIns.size()),
        registry.Where().c_str());

    bool loaded = false;
    // Entries arrive sorted by key name. The first eligible one is loaded, and if its load fails
    // the next eligible one is tried. Once loaded is true, later start-up plug-ins are only
    // reported.
    for (const CRegisteredPlugIn& plugIn : plugIns) {
        const std::wstring title = plugIn.Title();
        if (!plugIn.problem.empty()) {
            Say(L"Host: registered plug-in %ls cannot be loaded: %ls\n", title.c_str(),
                plugIn.problem.c_str());
        } else if (!plugIn.LoadsAtStartUp()) {
            Say(L"Host: registered plug-in %ls %ls (load mode %lu)\n", title.c_str(),
                NotAtStartUp(plugIn.loadMode), static_cast<unsigned long>(plugIn.loadMode));
        } else if (loaded) {
            Say(L"Host: registered plug-in %ls is not loaded: this host holds one plug-in "
                L"at a time\n", title.c_str());
        } else {
            Say(L"Host: registered plug-in %ls: %ls\n", title.c_str(), plugIn.fileName.c_str());
            loaded = LoadFile(plugIn.fileName);
            // The loaded plug-in's profile key is compared to the registry key name without regard
            // to case, so upper- and lowercase forms of one UUID match. A mismatch only warns.
            if (loaded && _wcsicmp(m_app.ProfileKey().c_str(), plugIn.uuid.c_str()) != 0)
                Say(L"Host: warning: %ls is registered under %ls, but its UUID is %ls\n",
                    m_app.PlugInName().c_str(), plugIn.uuid.c_str(), m_app.ProfileKey().c_str());
        }
    }
    if (!loaded)
        Say(L"Host: no registered plug-in was loaded at start-up\n");
    return loaded;
}

// Returns exitHost if the application cannot be created, otherwise the first non-OK cycle result,
// otherwise the dialog report, turned into exitOutput when outputs were not saved.
int CHostSession::Run()
{
    std::wstring error;
    if (!m_app.Create(error)) {
        Say(L"Host: %ls\n", error.c_str());
        return exitHost;
    }
    // The listener and the queued answers are set once, before the first cycle, not per cycle.
    m_app.SetListener(this);
    for (const CDialogAnswer& answer : m_args.answers)
        m_app.Dialogs().Queue(answer);

    CProcessResources first, last;
    DWORD slowestUnloadMs = 0;
    for (int cycle = 1; cycle <= m_args.cycles; ++cycle) {
        if (m_args.cycles > 1)
            Say(L"Host: cycle %d of %d\n", cycle, m_args.cycles);
        // Each cycle's rays are accounted against its own stream.
        if (cycle > 1)
            m_app.Digitizer().Reset();
        // Only the final cycle is told to save outputs.
        const int result = RunCycle(cycle == m_args.cycles);
        if (result != exitOk)
            return result;
        // The first cycle pays for what stays loaded for good (the system's
        // own libraries, the host's window): growth is measured after it.
        if (cycle == 1)
            first = CProcessResources::Now();
        last = CProcessResources::Now();
        // m_lastUnloadMs is set by RunCycle; the slowest over all cycles is reported.
        if (m_lastUnloadMs > slowestUnloadMs)
            slowestUnloadMs = m_lastUnloadMs;
    }
    if (m_args.cycles > 1)
        Say(L"Host: %d cycles: %ls, slowest unload %lu ms\n", m_args.cycles,
            CProcessResources::Describe(first, last).c_str(), slowestUnloadMs);

    const int dialogs = ReportDialogs();
    // A dialog error outranks a failed save: only when dialogs give exitOk does an unsaved output
    // make the result exitOutput. m_outputsSaved comes from the last cycle.
    return dialogs == exitOk && !m_outputsSaved ? exitOutput : dialogs;
}

int CHostSession::RunCycle(bool last)
{
    // Cleared at the start of each cycle so an end requested during the previous cycle does not
    // stop this cycle's Pump at once.
    m_endRequested = false;
    if (!LoadPlugIn())
        return ReportDialogs() == exitOk ? exitLoadFailed : exitDialogError;
    OnLoaded();

    if (m_args.enable) {
        m_app.SetDigitizerEnabled(true);
        Say(L"Host: digitizer enabled\n");
    }
    // OnEnabled runs even with --no-enable.
    OnEnabled();
    Pump();

    OnBeforeDisable();
    // Checked rather than assumed, since Pump's toggling may have left the digitizer off.
    if (m_app.IsDigitizerEnabled()) {
        m_app.SetDigitizerEnabled(false);
        Say(L"Host: digitizer disabled\n");
    }
    // The DWORD subtraction stays correct across GetTickCount's wraparound, but the figure has the
    // system tick's coarse resolution.
    const DWORD unloadStart = GetTickCount();
    m_app.UnloadPlugIn();
    m_lastUnloadMs = GetTickCount() - unloadStart;
    Say(L"Host: unloaded %ls\n", m_app.PlugInName().c_str());
    OnUnloaded();
    if (last)
        m_outputsSaved = SaveOutputs();
    PrintSummary();
    return exitOk;
}

// Pumps the host's messages for the time asked, switching the digitizer and
// running commands at their moments.
void CHostSession::Pump()
{
    // Seeded from the tick count, so toggle intervals differ from run to run.
    std::mt19937 random(GetTickCount());
    auto nextToggle = [&] {
        // A zero minimum disables toggling, since --toggle itself needs at least 1. INFINITE, the
        // largest DWORD, is never reached by elapsed.
        return m_args.toggleMinMs == 0 ? INFINITE
                                       : std::uniform_int_distribution<DWORD>(
                                             m_args.toggleMinMs, m_args.toggleMaxMs)(random);
    };
    // Each command runs once, on the first pass at or after its time; commands due at 0 run on the
    // first pass.
    std::vector<bool> commandRun(m_args.commands.size(), false);
    long toggles = 0;

    const DWORD total = static_cast<DWORD>(m_args.seconds * 1000.0);
    const DWORD start = GetTickCount();
    DWORD toggleAt = nextToggle();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        // With --seconds 0, total is 0 and the loop ends before any pumping, toggle or command.
        if (elapsed >= total || m_app.CloseRequested() || m_endRequested)
            break;
        if (elapsed >= toggleAt) {
            m_app.SetDigitizerEnabled(!m_app.IsDigitizerEnabled());
            ++toggles;
            // The next toggle is counted from this pass rather than from the planned moment, so a
            // late pass shifts the rest.
            toggleAt = elapsed + nextToggle();
        }
        for (size_t i = 0; i < m_args.commands.size(); ++i) {
            if (commandRun[i] || elapsed < m_args.commands[i].atMs)
                continue;
            commandRun[i] = true;
            int result = 0;
            if (m_app.RunCommand(m_args.commands[i].name.c_str(), result))
                Say(L"Host: command %ls returned %d\n", m_args.commands[i].name.c_str(), result);
            else
                Say(L"Host: no command named %ls\n", m_args.commands[i].name.c_str());
        }
        // The slice is the least of 100 ms, the time left and the time to the next toggle. For
        // example, total 1000, elapsed 950 and a toggle at 970 give min(100, 50, 20) = 20 ms.
        DWORD slice = total - elapsed < kTickMs ? total - elapsed : kTickMs;
        if (toggleAt > elapsed && toggleAt - elapsed < slice)
            slice = toggleAt - elapsed;
        m_app.PumpMessages(slice);
        OnTick();
    }
    if (toggles)
        Say(L"Host: digitizer switched %ld times\n", toggles);
}

bool CHostSession::SaveOutputs()
{
    // Both are tried: a folder that refuses the points may take the picture.
    const bool points = m_args.pointsPath.empty() || SavePoints();
    // A path that was not given counts as saved, so without --points and --snapshot the result is
    // true.
    const bool snapshot = m_args.snapshotPath.empty() || SaveSnapshot();
    return points && snapshot;
}

bool CHostSession::SavePoints()
{
    std::wstring error;
    if (!CPointsFile::Write(m_args.pointsPath, m_app.Digitizer().PickedPoints(), error)) {
        Say(L"Host: %ls\n", error.c_str());
        return false;
    }
    Say(L"Host: picked points written to %ls\n", m_args.pointsPath.c_str());
    return true;
}

bool CHostSession::SaveSnapshot()
{
    // The rays of the last moments may not have met the view's timer yet.
    m_app.RefreshView();
    CWindowSnapshot snapshot;
    // Take renders the main window and the view; its failure is reported without a system message.
    if (!snapshot.Take(m_app.MainWnd(), m_app.View())) {
        Say(L"Host: cannot render the main window for %ls\n", m_args.snapshotPath.c_str());
        return false;
    }
    std::wstring error;
    if (!snapshot.SavePng(m_args.snapshotPath, error)) {
        Say(L"Host: %ls\n", error.c_str());
        return false;
    }
    Say(L"Host: snapshot saved to %ls\n", m_args.snapshotPath.c_str());
    return true;
}

// Waits for the plug-in's traces written so far, so that the console shows
// host lines and trace lines in the order in which they happened.
void CHostSession::Say(const wchar_t* format, ...)
{
    if (m_app.Traces().IsRunning())
        m_app.Traces().Sync();
    va_list args;
    va_start(args, format);
    vwprintf(format, args);
    va_end(args);
    // Flushed at once so that output sent to a file or pipe keeps its interleaving with trace
    // lines.
    fflush(stdout);
}

// Listener callback registered in Run; going through Say keeps it in order with trace lines.
void CHostSession::OnPickedPoint(long number, const ON_3dPoint& point)
{
    Say(L"Picked point %ld: %g, %g, %g\n", number, point.x, point.y, point.z);
}

void CHostSession::PrintSummary()
{
    // The digitizer is reset in Run before every cycle after the first.
    const CHostRayCounts counts = m_app.Digitizer().Counts();
    Say(L"Host summary: rays received %ld (flag 1: %ld, flag 0: %ld), points picked %ld, "
        L"dialogs %u, dialog errors %u\n",
        counts.rays, counts.flagOne, counts.flagZero, counts.picked,
        static_cast<unsigned>(m_app.Dialogs().Dialogs().size()),
        static_cast<unsigned>(m_app.Dialogs().Errors().size()));
}

int CHostSession::ReportDialogs()
{
    // Lists every recorded dialog with its text on one line and marks those left unanswered. The
    // return value depends only on the error list.
    for (const CDialogRecord& record : m_app.Dialogs().Dialogs()) {
        const std::wstring text = record.TextOnOneLine();
        Say(L"Host: dialog \"%ls\"%ls%ls%ls\n", record.title.c_str(),
            record.answered ? L"" : L" (not answered)", text.empty() ? L"" : L": ", text.c_str());
    }
    for (const std::wstring& error : m_app.Dialogs().Errors())
        Say(L"Host: error: %ls\n", error.c_str());
    return m_app.Dialogs().Errors().empty() ? exitOk : exitDialogError;
}
