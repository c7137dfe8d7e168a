#include "CDigitize_VantorelPlugIn.h"

#include "HelpFile.h"
#include "PipeReader.h"
#include "QxDebug.h"
#include "VersionReader.h"

namespace {

// {6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}; never changes between versions.
const GUID kPlugInUuid = {0x6b1c3e2a, 0x4d5f, 0x4a8b, {0x9c, 0x71, 0x2e, 0x3f, 0x40, 0xa5, 0xb6, 0xc7}};

const DWORD kStopWaitMs = 1200;
const int kStopWaits = 3;

// The host's code for inches.
const int kUnitSystemInches = 8;

}  // namespace

CDigitize_VantorelPlugIn::CDigitize_VantorelPlugIn()
    : m_pTracker(nullptr),
      m_bDigitizerEnabled(false),
      m_nFrameDivisor(1),
      m_nFrameCounter(0),
      m_hPipeThread(nullptr),
      m_dwPipeThreadId(0),
      m_bPipeThreadRunning(0),
      m_nFrameSize(0),
      m_fHemisphere{1.0f, 0.0f, 0.0f},
      m_bHemisphereLoaded(0),
      m_pszWhoAmI(nullptr)
{
    // A failed allocation leaves the pointer null; every use checks it.
    m_pTracker = new (std::nothrow) CTKSdev;

    VersionDetails details;
    details.translation = L"000004B0";
    details.extraKey = L"SpecialBuild";
    ReadModuleVersion(details, PlugInInstance());
    m_sVersion = details.productVersion.c_str();
}

CDigitize_VantorelPlugIn::~CDigitize_VantorelPlugIn()
{
    // Runs at library unload, under the loader lock, where no thread can be
    // seen to end. The reader holds its own reference on the library while it
    // runs, so a running flag still set here means the reader has ended
    // already: after a failed start, at process exit, or on this very thread
    // when its exit dropped the last reference. The stop waits for nothing.
    if (m_pTracker) {
        m_pTracker->Disconnect();
        delete m_pTracker;
        m_pTracker = nullptr;
    }
    if (m_bPipeThreadRunning)
        StopPipeThread();
}

GUID CDigitize_VantorelPlugIn::PlugInUuid() const
{
    return kPlugInUuid;
}

const wchar_t* CDigitize_VantorelPlugIn::PlugInName() const
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::PlugInName()\r\n");
    return L"Vantorel Digitizer";
}

const wchar_t* CDigitize_VantorelPlugIn::PlugInVersionText() const
{
    return m_sVersion;
}

int CDigitize_VantorelPlugIn::OnLoadPlugIn()
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::OnLoadPlugIn()\r\n");

    ON_wString folder;
    if (GetPlugInFolder(folder) && !folder.IsEmpty())
        m_strHelpPath = AppendHelpFileName(folder);
    else
        m_strHelpPath = kHelpFileName;

    if (!ConnectTracker())
        return 0;

    DWORD threadId = 0;
    m_hPipeThread = CreateThread(nullptr, 0, PipeThreadProc, this, CREATE_SUSPENDED, &threadId);
    m_dwPipeThreadId = threadId;
    if (!m_hPipeThread)
        return 0;

    if (!ConfigureTracker() || !ReleasePipeThread()) {
        EndUnreleasedPipeThread();
        return 0;
    }
    if (!LoadPlugInMenu())
        return 0;
    return CRhinoPlugIn::OnLoadPlugIn();
}

bool CDigitize_VantorelPlugIn::ReleasePipeThread()
{
    m_bPipeThreadRunning = 1;
    if (ResumePipeThread())
        return true;
    m_bPipeThreadRunning = 0;
    return false;
}

bool CDigitize_VantorelPlugIn::ResumePipeThread()
{
    // The reader owns a reference on this library from here until its last
    // instruction (FreeLibraryAndExitThread), so the library cannot be
    // unmapped under a running reader.
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&PipeThreadProc), &self))
        return false;
    const DWORD previous = ResumeThread(m_hPipeThread);
    if (previous == 0 || previous == 1)
        return true;
    FreeLibrary(self);
    return false;
}

void CDigitize_VantorelPlugIn::EndUnreleasedPipeThread()
{
    // A reader that was created but never released is let go with its
    // running flag clear: it leaves before it traces or touches the pipe, so
    // the wait is short. Left suspended it would be a thread that nothing
    // ever resumes; terminated, it could be cut off inside the system's own
    // thread start-up.
    if (!m_hPipeThread)
        return;
    m_bPipeThreadRunning = 0;
    if (ResumePipeThread())
        WaitForSingleObject(m_hPipeThread, kStopWaitMs * kStopWaits);
    CloseHandle(m_hPipeThread);
    m_hPipeThread = nullptr;
}

void CDigitize_VantorelPlugIn::OnUnloadPlugIn()
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::OnUnloadPlugIn()\r\n");

    if (m_pTracker && m_pTracker->StopContPno() && m_pTracker->Disconnect())
        StopPipeThread();

    if (HMENU popup = m_menu.GetSubMenu(0))
        RemovePlugInMenuFromRhino(popup);

    CRhinoPlugIn::OnUnloadPlugIn();
}

int CDigitize_VantorelPlugIn::StopPipeThread()
{
    m_bPipeThreadRunning = 0;

    // The wait keeps its own copy of the handle; the field is cleared on
    // every way out, and the handle with it.
    HANDLE thread = m_hPipeThread;
    int ended = 0;
    if (thread && GetThreadId(thread) == GetCurrentThreadId()) {
        // A reader that drops the last reference to the library runs this
        // from its own exit; it cannot wait for itself.
        ended = 1;
    } else {
        for (int attempt = 0; attempt < kStopWaits; ++attempt) {
            const DWORD wait = WaitForSingleObject(thread, kStopWaitMs);
            if (wait == WAIT_OBJECT_0) {
                ended = 1;
                break;
            }
            if (wait != WAIT_TIMEOUT) {
                QxDebug::QXDOUT0("StopPipeThread - WAIT_ABANDONED for thread complete\r\n");
                break;
            }
            QxDebug::QXDOUT0("StopPipeThread - WAIT_TIMEOUT for thread complete\r\n");
        }
    }
    m_hPipeThread = nullptr;
    if (thread)
        CloseHandle(thread);
    return ended;
}

int CDigitize_VantorelPlugIn::PlugInLoadTime()
{
    OutputDebugStringW(L"CDigitize_VantorelPlugIn::PlugInLoadTime()\r\n");
    return load_plugin_at_startup;
}

int CDigitize_VantorelPlugIn::AddToPlugInHelpMenu() const
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::AddToPlugInHelpMenu()\r\n");
    return 1;
}

void CDigitize_VantorelPlugIn::OnMenuPopupInit(HMENU, int)
{
}

void CDigitize_VantorelPlugIn::SetDigitizerEnabled(bool enable)
{
    m_bDigitizerEnabled = enable;
    m_nFrameCounter = m_nFrameDivisor.load();
}

int CDigitize_VantorelPlugIn::UnitSystem() const
{
    OutputDebugStringW(L"CDigitize_VantorelPlugIn::UnitSystem()\r\n");
    return kUnitSystemInches;
}

double CDigitize_VantorelPlugIn::PointTolerance() const
{
    OutputDebugStringW(L"CDigitize_VantorelPlugIn::PointTolerance()\r\n");
    return 0.00381;
}
