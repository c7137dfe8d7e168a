/*
 * Gives the host the plug-in's identity, version, units and tolerance, and runs the load and
 * unload sequence. Loading sets the help path, connects to the tracker, starts the stream, loads
 * the menu and creates the automatic reconnect; if any step before the reconnect fails,
 * OnLoadPlugIn returns 0. Unloading tears these down in reverse order: the reconnect, then the
 * stream, then the menu. StartStream wraps the stream's start and reports what became of the
 * reference sensor.
 */
#include "CDigitize_VantorelPlugIn.h"

#include "HelpFile.h"
#include "QxDebug.h"
#include "TrackerErrorBox.h"
#include "VersionReader.h"

namespace {

// {6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}; never changes between versions.
const GUID kPlugInUuid = {0x6b1c3e2a, 0x4d5f, 0x4a8b, {0x9c, 0x71, 0x2e, 0x3f, 0x40, 0xa5, 0xb6, 0xc7}};

// The host's code for inches.
const int kUnitSystemInches = 8;

}  // namespace

CDigitize_VantorelPlugIn::CDigitize_VantorelPlugIn()
    : m_stream(*this),
      m_fHemisphere{1.0f, 0.0f, 0.0f},
      m_bHemisphereLoaded(0),
      m_bSmoothingChosen(0),
      m_bAutoReconnect(0),
      m_bAutoReconnectChosen(0),
      m_bReferenceSensorChosen(0),
      m_nBusy(0)
{
    // The version text is read once here, so PlugInVersionText only returns the stored text.
    m_sVersion = ReadPlugInVersion(PlugInInstance()).productVersion.c_str();
}

// The stream's own destruction disconnects, frees the device and stops a
// reader that still runs.
CDigitize_VantorelPlugIn::~CDigitize_VantorelPlugIn() = default;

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
    // Holds the plug-in busy for the whole load, as OnUnloadPlugIn and EditOptions also do.
    CBusy busy(*this);

    ON_wString folder;
    // A known plug-in folder gives a full help path; otherwise only the bare file name is kept.
    if (GetPlugInFolder(folder) && !folder.IsEmpty())
        m_strHelpPath = AppendHelpFileName(folder);
    else
        m_strHelpPath = kHelpFileName;

    // The user declining to retry in the connect dialog fails the load.
    if (!ConnectTracker())
        return 0;

    if (StartStream(CTrackerStream::StartFor::load) != CTrackerStream::streamStarted)
        return 0;
    // A failed load never leaves a reader behind: it would hold the pipe and
    // this library for as long as the process lives, and the next load of
    // the plug-in would find both taken.
    if (!LoadPlugInMenu()) {
        m_stream.Stop(CTrackerStream::StopReason::failedLoad);
        return 0;
    }
    // Without its window the stream only never comes back by itself.
    m_autoReconnect.Create(PlugInInstance(), *this);
    return CRhinoPlugIn::OnLoadPlugIn();
}

CTrackerStream::StartResult CDigitize_VantorelPlugIn::StartStream(CTrackerStream::StartFor origin)
{
    const CTrackerStream::StartResult started =
        m_stream.Start(origin, m_bHemisphereLoaded != 0, m_fHemisphere);
    if (started != CTrackerStream::streamStarted)
        return started;
    switch (m_stream.Reference()) {
    case ReferenceSensor::off:
        break;
    case ReferenceSensor::inUse:
        QxDebug::QXDOUT0("Reference sensor on station 2: points are in the part's frame\r\n");
        break;
    case ReferenceSensor::notFound:
        // The option stays chosen: the next start looks for the sensor again.
        QxDebug::QXDOUT0("Reference sensor on station 2 not found (%ls): points are in the "
                         "tracker's frame\r\n",
                         m_stream.ReferenceRefusal().c_str());
        // Starts made by the automatic reconnect only log the missing sensor; every other start
        // also shows the user an error.
        if (origin != CTrackerStream::StartFor::autoReconnect)
            ShowTrackerError(L"The reference sensor on station 2 was not found, so points are "
                             L"in the tracker's frame, not the part's. The next start of the "
                             L"stream looks for it again.\r\n\r\nThe tracker said: ",
                             m_stream.ReferenceRefusal().c_str());
        break;
    }
    return started;
}

void CDigitize_VantorelPlugIn::OnUnloadPlugIn()
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::OnUnloadPlugIn()\r\n");
    CBusy busy(*this);
    // The reconnect goes first, so its timer is killed before the stream stops.
    m_autoReconnect.Destroy();
    m_stream.Stop(CTrackerStream::StopReason::unload);

    // The menu is removed only when it has a first popup.
    if (HMENU popup = m_menu.GetSubMenu(0))
        RemovePlugInMenuFromRhino(popup);

    CRhinoPlugIn::OnUnloadPlugIn();
}

int CDigitize_VantorelPlugIn::StopPipeThread()
{
    return m_stream.StopPipeThread();
}

int CDigitize_VantorelPlugIn::PlugInLoadTime()
{
    OutputDebugStringW(L"CDigitize_VantorelPlugIn::PlugInLoadTime()\r\n");
    // Asks the host to load the plug-in at start-up rather than on demand.
    return load_plugin_at_startup;
}

int CDigitize_VantorelPlugIn::AddToPlugInHelpMenu() const
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::AddToPlugInHelpMenu()\r\n");
    // A nonzero result asks the host for an entry in its plug-in help menu.
    return 1;
}

void CDigitize_VantorelPlugIn::OnMenuPopupInit(HMENU, int)
{
}

void CDigitize_VantorelPlugIn::SetDigitizerEnabled(bool enable)
{
    m_stream.SetDigitizerEnabled(enable);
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
