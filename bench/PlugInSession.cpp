/*
 * Drives the host application through the plug-in's life for the benchmarks. Create builds the
 * host once, and Load and Unload may then alternate. Load stamps the load and enable times, hooks
 * heap counting in the reader modules and attaches the tracker statistics. WaitFirstRay records
 * and opens the thread that delivered the first ray; CountReaderCalls watches that thread, so it
 * must come after. Account pairs the digitizer's rays with the tracker's frames logged since the
 * load.
 */
#include "PlugInSession.h"
#include "ProgramFolder.h"

#include "BenchClock.h"
#include "CRhinoRegistryProfile.h"
#include "BenchScenario.h"
#include "HeapCounter.h"
#include "SyscallCounter.h"

namespace {

// Every module of ours that the reader runs through, the host last.
const wchar_t* const kReaderModules[] = {L"Digitize_Vantorel.rhp", L"HostSdk.dll", L"ZeDezIRU.dll", nullptr};

const wchar_t kProfileRoot[] = L"Software\\VantorelBench";
const wchar_t kPlugInKey[] = L"{6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}";
const wchar_t kSection[] = L"Vantorel Digitizer";
const wchar_t kAutoReconnect[] = L"AutoReconnect";

std::wstring OutPath(const wchar_t* name)
{
    return BesideProgram(name);
}

}  // namespace

PlugInSession::~PlugInSession()
{
    // Unload goes through m_app, so it must run before the host is destroyed.
    Unload();
    m_app.reset();
}

bool PlugInSession::Create(size_t rayCapacity, std::wstring& error)
{
    CHostOptions options;
    options.profileRoot = kProfileRoot;
    options.rayCapacity = rayCapacity;
    m_app.reset(new CHostApplication(options));
    return m_app->Create(error);
}

bool PlugInSession::ChooseAutoReconnect(bool on)
{
    CRhinoRegistryProfile profile(kProfileRoot, kPlugInKey);
    if (on)
        return profile.SaveProfileDouble(kSection, kAutoReconnect, 1.0);
    const std::wstring section = profile.SectionPath(kSection);
    // Off is the absent entry: a value that is already missing counts as success, so switching off
    // twice still returns true.
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, section.c_str(), kAutoReconnect);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool PlugInSession::Load(std::wstring& error)
{
    m_app->Digitizer().Reset();
    // Account asks the tracker for frames from this moment on, so the stamp is taken before the
    // load.
    m_loadingQpc = QpcNow();
    if (!m_app->LoadPlugIn(OutPath(L"Digitize_Vantorel.rhp").c_str(), error))
        return false;
    // The list ends in a null name, and GetModuleHandleW(nullptr) gives the running program's own
    // module, which is how the host gets hooked.
    for (const wchar_t* name : kReaderModules)
        HeapCounter::Hook(GetModuleHandleW(name));
    m_tracker.Attach();
    m_app->SetDigitizerEnabled(true);
    m_enabledQpc = QpcNow();
    return true;
}

void PlugInSession::Unload()
{
    if (m_app)
        m_app->UnloadPlugIn();
    m_reader.Close();
    // Cleared so that a later load's WaitFirstRay records its own reader.
    m_readerId = 0;
}

bool PlugInSession::RunCommand(const wchar_t* name, int& result)
{
    return m_app->RunCommand(name, result);
}

size_t PlugInSession::DialogsShown() const
{
    return m_app->Dialogs().Dialogs().size();
}

void PlugInSession::CountReaderCalls()
{
    for (const wchar_t* name : kReaderModules)
        SyscallCounter::Hook(GetModuleHandleW(name), kOurLibraries);
    SyscallCounter::Watch(m_readerId);
}

void PlugInSession::PumpMessages(DWORD milliseconds)
{
    m_app->PumpMessages(milliseconds);
}

bool PlugInSession::WaitFirstRay(DWORD timeoutMs)
{
    if (!m_app->Digitizer().WaitForRays(1, timeoutMs))
        return false;
    m_readerId = m_app->Digitizer().RayThreadId();
    m_reader.Attach(OpenThread(THREAD_SUSPEND_RESUME | THREAD_QUERY_INFORMATION, FALSE, m_readerId));
    return static_cast<bool>(m_reader);
}

bool PlugInSession::WaitDelivered(DWORD timeoutMs, bool pump)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
    while (GetTickCount() - start < timeoutMs) {
        if (pump)
            m_app->PumpMessages(20);
        else
            Sleep(20);
        if (m_tracker.StreamDelivered(m_app->Digitizer(), m_app->RaysSmoothedSinceLoad()))
            return true;
    }
    return false;
}

CStreamReport PlugInSession::Account()
{
    const std::vector<CHostRay> rays = m_app->Digitizer().Rays();
    const std::vector<CStreamFrame> frames = m_tracker.Frames(m_loadingQpc);
    const CEnabledInterval enabled = {m_enabledQpc, QpcNow(), false};
    if (m_app->RaysSmoothedSinceLoad())
        return AccountStreamByNumber(frames, rays, {enabled});
    return AccountStream(frames, rays, {enabled});
}
