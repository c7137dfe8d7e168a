#include "CHostSession.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

const DWORD kTickMs = 100;

const wchar_t* NotAtStartUp(DWORD loadMode)
{
    switch (loadMode) {
    case CRhinoPlugIn::load_plugin_disabled:    return L"is disabled";
    case CRhinoPlugIn::load_plugin_when_needed: return L"loads when needed, not at start-up";
    }
    return L"does not load at start-up";
}

}  // namespace

const wchar_t* CHostSessionArgs::Usage()
{
    return L"usage: HostApp.exe [--plugin PATH] [--seconds N] [--no-enable] [--answer STEPS ...]\n"
           L"                   [--traces] [--profile-root KEY] [--dialog-timeout MS]\n"
           L"  Without --plugin: the plug-in registered under\n"
           L"        HKEY_LOCAL_MACHINE\\Software\\HostStandIn\\Plug-ins to load at start-up\n"
           L"  STEPS: dialog steps separated by commas, one --answer per dialog in order:\n"
           L"        radio:ID click:ID|ok|cancel|yes|no escape close wait:MS read:ID\n";
}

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
        } else if (option == L"--seconds" && hasValue) {
            wchar_t* end = nullptr;
            args.seconds = wcstod(argv[++i], &end);
            if (*end || args.seconds < 0) {
                error = L"bad number of seconds: " + std::wstring(argv[i]);
                return false;
            }
        } else if (option == L"--dialog-timeout" && hasValue) {
            wchar_t* end = nullptr;
            const long ms = wcstol(argv[++i], &end, 10);
            if (*end || ms <= 0) {
                error = L"bad dialog time-out: " + std::wstring(argv[i]);
                return false;
            }
            args.dialogTimeoutMs = static_cast<DWORD>(ms);
        } else if (option == L"--answer" && hasValue) {
            CDialogAnswer answer;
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

CHostOptions CHostSession::OptionsFor(const CHostSessionArgs& args)
{
    CHostOptions options;
    options.echoTraces = args.traces;
    if (!args.profileRoot.empty())
        options.profileRoot = args.profileRoot;
    if (args.dialogTimeoutMs)
        options.dialogTimeoutMs = args.dialogTimeoutMs;
    return options;
}

CHostSession::CHostSession(const CHostSessionArgs& args) : m_args(args), m_app(OptionsFor(args)) {}

CHostSession::~CHostSession() {}

bool CHostSession::LoadPlugIn()
{
    if (!m_args.plugInPath.empty())
        return LoadFile(m_args.plugInPath);
    return LoadRegisteredPlugIn();
}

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
            if (loaded && _wcsicmp(m_app.ProfileKey().c_str(), plugIn.uuid.c_str()) != 0)
                Say(L"Host: warning: %ls is registered under %ls, but its UUID is %ls\n",
                    m_app.PlugInName().c_str(), plugIn.uuid.c_str(), m_app.ProfileKey().c_str());
        }
    }
    if (!loaded)
        Say(L"Host: no registered plug-in was loaded at start-up\n");
    return loaded;
}

int CHostSession::Run()
{
    std::wstring error;
    if (!m_app.Create(error)) {
        Say(L"Host: %ls\n", error.c_str());
        return exitHost;
    }
    m_app.SetListener(this);
    for (const CDialogAnswer& answer : m_args.answers)
        m_app.Dialogs().Queue(answer);

    if (!LoadPlugIn())
        return ReportDialogs() == exitOk ? exitLoadFailed : exitDialogError;
    OnLoaded();

    if (m_args.enable) {
        m_app.SetDigitizerEnabled(true);
        Say(L"Host: digitizer enabled\n");
    }
    OnEnabled();

    const DWORD total = static_cast<DWORD>(m_args.seconds * 1000.0);
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= total || m_app.CloseRequested() || m_endRequested)
            break;
        m_app.PumpMessages(total - elapsed < kTickMs ? total - elapsed : kTickMs);
        OnTick();
    }

    OnBeforeDisable();
    if (m_args.enable) {
        m_app.SetDigitizerEnabled(false);
        Say(L"Host: digitizer disabled\n");
    }
    m_app.UnloadPlugIn();
    Say(L"Host: unloaded %ls\n", m_app.PlugInName().c_str());
    OnUnloaded();
    PrintSummary();
    return ReportDialogs();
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
    fflush(stdout);
}

void CHostSession::OnPickedPoint(long number, const ON_3dPoint& point)
{
    Say(L"Picked point %ld: %g, %g, %g\n", number, point.x, point.y, point.z);
}

void CHostSession::PrintSummary()
{
    const CHostRayCounts counts = m_app.Digitizer().Counts();
    Say(L"Host summary: rays received %ld (flag 1: %ld, flag 0: %ld), points picked %ld, "
        L"dialogs %u, dialog errors %u\n",
        counts.rays, counts.flagOne, counts.flagZero, counts.picked,
        static_cast<unsigned>(m_app.Dialogs().Dialogs().size()),
        static_cast<unsigned>(m_app.Dialogs().Errors().size()));
}

int CHostSession::ReportDialogs()
{
    for (const CDialogRecord& record : m_app.Dialogs().Dialogs())
        Say(L"Host: dialog \"%ls\"%ls\n", record.title.c_str(),
            record.answered ? L"" : L" (not answered)");
    for (const std::wstring& error : m_app.Dialogs().Errors())
        Say(L"Host: error: %ls\n", error.c_str());
    return m_app.Dialogs().Errors().empty() ? exitOk : exitDialogError;
}
