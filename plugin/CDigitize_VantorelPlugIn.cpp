#include "CDigitize_VantorelPlugIn.h"

#include "ConfigureTracker.h"
#include "HelpFile.h"
#include "CPipeReader.h"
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
      m_pszWhoAmI(nullptr),
      m_nSmoothing(static_cast<LONG>(SmoothingLevel::Off)),
      m_bSmoothingChosen(0),
      m_nEnableCount(0),
      m_bAutoReconnect(0),
      m_bAutoReconnectChosen(0),
      m_nBusy(0)
{
    // A failed allocation leaves the pointer null; every use checks it.
    m_pTracker = new (std::nothrow) CTKSdev;

    m_sVersion = ReadPlugInVersion(PlugInInstance()).productVersion.c_str();
}

CDigitize_VantorelPlugIn::~CDigitize_VantorelPlugIn()
{
    // Runs at library unload, under the loader lock, where no thread can be
    // seen to end. Unload and a failed load both stop the reader, so it has
    // ended by now; or it was held in the host past every stop wait, and then
    // this runs on the reader's own thread as it drops the last reference on
    // the library, after the tracker was let go on the host's thread. The
    // stop below waits for nothing.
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
    CBusy busy(*this);

    ON_wString folder;
    if (GetPlugInFolder(folder) && !folder.IsEmpty())
        m_strHelpPath = AppendHelpFileName(folder);
    else
        m_strHelpPath = kHelpFileName;

    if (!ConnectTracker())
        return 0;

    if (StartStream(m_bHemisphereLoaded != 0) != streamStarted)
        return 0;
    // A failed load never leaves a reader behind: it would hold the pipe and
    // this library for as long as the process lives, and the next load of
    // the plug-in would find both taken.
    if (!LoadPlugInMenu()) {
        StopPipeThread();
        LetGoOfTrackerIfReaderLives();
        return 0;
    }
    // Without its window the stream only never comes back by itself.
    m_autoReconnect.Create(PlugInInstance(), *this);
    return CRhinoPlugIn::OnLoadPlugIn();
}

CDigitize_VantorelPlugIn::StartResult CDigitize_VantorelPlugIn::StartStream(bool applyHemisphere)
{
    if (!CreatePipeThread())
        return noReader;
    if (!ConfigureTracker(applyHemisphere)) {
        StopPipeThread();
        return trackerRefused;
    }
    if (!ReleasePipeThread()) {
        StopPipeThread();
        return noReader;
    }
    return streamStarted;
}

bool CDigitize_VantorelPlugIn::ConfigureTracker(bool applyHemisphere)
{
    if (!m_pTracker)
        return false;
    return ConfigureTrackerStream(*m_pTracker, applyHemisphere,
                                  {m_nFrameSize, m_pszWhoAmI, m_fHemisphere, m_nFrameDivisor,
                                   m_nFrameCounter});
}

bool CDigitize_VantorelPlugIn::CreatePipeThread()
{
    DWORD threadId = 0;
    const bool created = m_pipeReader.Start(*this, threadId);
    m_hPipeThread = created ? m_pipeReader.Thread() : nullptr;
    m_dwPipeThreadId = threadId;
    return created;
}

bool CDigitize_VantorelPlugIn::ReleasePipeThread()
{
    m_bPipeThreadRunning = 1;
    if (m_pipeReader.Release())
        return true;
    m_bPipeThreadRunning = 0;
    return false;
}

void CDigitize_VantorelPlugIn::LetGoOfTrackerIfReaderLives()
{
    // A reader held in the host past every stop wait, or its trace writer
    // held in the debug output, keeps this library mapped until it ends,
    // and the library's destruction then runs on that thread. The tracker is
    // let go here, on the host's thread, so that no tracker call ever comes
    // from another.
    if (!m_pipeReader.HoldsLibrary() || !m_pTracker)
        return;
    m_pszWhoAmI = nullptr;
    m_pTracker->Disconnect();
    delete m_pTracker;
    m_pTracker = nullptr;
}

void CDigitize_VantorelPlugIn::OnUnloadPlugIn()
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::OnUnloadPlugIn()\r\n");
    CBusy busy(*this);
    m_autoReconnect.Destroy();

    // The reader is stopped whatever the tracker answers: one left running
    // would keep this library and the pipe until the process ends.
    const bool trackerStopped =
        m_pTracker && m_pTracker->StopContPno() && m_pTracker->Disconnect();
    if (trackerStopped || m_pipeReader.IsAlive())
        StopPipeThread();
    LetGoOfTrackerIfReaderLives();

    if (HMENU popup = m_menu.GetSubMenu(0))
        RemovePlugInMenuFromRhino(popup);

    CRhinoPlugIn::OnUnloadPlugIn();
}

int CDigitize_VantorelPlugIn::StopPipeThread()
{
    m_bPipeThreadRunning = 0;
    m_pipeReader.Stop();

    // The wait keeps its own copy of the handle; the field is cleared on
    // every way out. The reader object keeps the handle of a thread that
    // did not end, so that no second reader starts beside it.
    HANDLE thread = m_hPipeThread;
    int ended = 0;
    if (thread && m_pipeReader.IsCurrentThread()) {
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
            // "WAIT_ABANDONED" stands for every failed wait (a thread
            // handle cannot be abandoned); the text stays as logs know it.
            if (wait != WAIT_TIMEOUT) {
                QxDebug::QXDOUT0("StopPipeThread - WAIT_ABANDONED for thread complete\r\n");
                break;
            }
            QxDebug::QXDOUT0("StopPipeThread - WAIT_TIMEOUT for thread complete\r\n");
        }
    }
    m_hPipeThread = nullptr;
    m_pipeReader.Forget();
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

void CDigitize_VantorelPlugIn::CountFrame()
{
    const LONG divisor = m_nFrameDivisor > 0 ? m_nFrameDivisor.load() : 1;
    m_nFrameCounter = (m_nFrameCounter + 1) % divisor;
}

void CDigitize_VantorelPlugIn::SetDigitizerEnabled(bool enable)
{
    if (enable)
        ++m_nEnableCount;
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
