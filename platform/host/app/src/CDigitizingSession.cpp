#include "CDigitizingSession.h"

#include <sstream>

#include "CRhinoRegistryProfile.h"
#include "PlugInSmoothing.h"

namespace {

const DWORD kDrainMs = 1500;
// A frame with station 2 after station 1.
const DWORD kReferencedFrameBytes = 64;
// Longer than the reader's read wait, so a frame older than this that the
// reader has not handed on is lost, not late.
const LONGLONG kInFlightMs = 1000;

LONGLONG QpcNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

}  // namespace

CDigitizingSession::CDigitizingSession(const CHostSessionArgs& args)
    : CHostSession(args), m_streamsFromQpc(QpcNow())
{
}

void CDigitizingSession::OnLoaded()
{
    m_loadedQpc = QpcNow();
    m_referenceSeen = false;
    // What the host asks a digitizer before it takes its rays.
    CRhinoPlugIn* plugIn = App().PlugIn();
    if (plugIn && plugIn->PlugInType() == CRhinoPlugIn::digitizer_plugin) {
        auto* digitizer = static_cast<CRhinoDigitizerPlugIn*>(plugIn);
        const int loadTime = digitizer->PlugInLoadTime();
        const int unitSystem = digitizer->UnitSystem();
        const double tolerance = digitizer->PointTolerance();
        const int helpMenu = digitizer->AddToPlugInHelpMenu();
        Say(L"Host: load time %d, unit system %d, point tolerance %g, help menu entry %d\n",
            loadTime, unitSystem, tolerance, helpMenu);
    }
    if (!m_tracker.Attach()) {
        Say(L"Host: no simulated tracker in the process; tracker figures are not shown\n");
        return;
    }
    // Where the hemisphere of station 1 came from: the profile, or the tracker.
    std::istringstream calls(m_tracker.CallLog());
    for (std::string call; std::getline(calls, call);) {
        if (call.compare(0, 15, "SetSHemisphere(") == 0)
            Say(L"Tracker: stored hemisphere applied: %ls\n", Widen(call).c_str());
        else if (call.compare(0, 15, "GetSHemisphere(") == 0)
            Say(L"Tracker: no stored hemisphere; the tracker's own is adopted\n");
    }
}

bool CDigitizingSession::PairsByNumber()
{
    return App().RaysSmoothedSinceLoad() || m_referenceSeen;
}

void CDigitizingSession::OnTick()
{
    // The tracker's latest frame says whether station 2 reports; without
    // the simulated tracker nothing is known of it, and nothing is shown.
    if (m_tracker.IsAttached()) {
        CStreamFrame latest;
        const bool reference = m_tracker.LatestFrame(latest) && latest.size == kReferencedFrameBytes;
        m_referenceSeen = m_referenceSeen || reference;
        App().ShowReference(reference ? L"station 2" : L"none");
    }

    if (m_tracker.StreamDelivered(App().Digitizer(), PairsByNumber())) {
        RequestEnd();
        return;
    }
    // Switched off at the end of the path, the last frame never becomes a
    // ray: the session ends once the reader has had time to drain the pipe.
    // Smoothed rays are counted, and a frame lost keeps the count short for
    // good: there too the session ends after the drain.
    const bool drains = !App().IsDigitizerEnabled() || PairsByNumber();
    if (!m_tracker.PathEnded() || !drains) {
        m_streamEndedTick = 0;
        return;
    }
    if (m_streamEndedTick == 0)
        m_streamEndedTick = GetTickCount();
    else if (GetTickCount() - m_streamEndedTick > kDrainMs)
        RequestEnd();
}

void CDigitizingSession::OnBeforeDisable()
{
    if (!m_tracker.IsAttached())
        return;
    std::vector<CStreamFrame> frames;
    std::vector<CHostRay> rays;
    if (PairsByNumber()) {
        // Counted by number, the frames of the last moments are judged too:
        // the rays taken after the frames hold theirs.
        frames = m_tracker.Frames(m_streamsFromQpc);
        rays = App().Digitizer().Rays();
        m_report = AccountStreamByNumber(frames, rays, App().Digitizer().EnabledIntervals());
    } else {
        // Frames of the last moments may still be on their way: only those
        // written a while ago are judged, and for them the digitizer still
        // enabled excuses nothing. The rays taken before the frames all have
        // theirs among them.
        std::vector<CEnabledInterval> enabled = App().Digitizer().EnabledIntervals();
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        const LONGLONG judgedUntil = QpcNow() - frequency.QuadPart * kInFlightMs / 1000;
        for (CEnabledInterval& interval : enabled)
            if (interval.untilQpc > judgedUntil)
                interval.untilQpc = judgedUntil;
        rays = App().Digitizer().Rays();
        frames = m_tracker.Frames(m_streamsFromQpc);
        m_report = AccountStream(frames, rays, enabled);
    }
    m_outages = AccountOutages(m_tracker.Outages(), rays, frames, m_loadedQpc, QpcNow());
}

void CDigitizingSession::OnUnloaded()
{
    if (m_tracker.IsAttached())
        m_stats = m_tracker.Stats();
    // A later cycle's load starts streams of its own.
    m_streamsFromQpc = QpcNow();

    CRhinoRegistryProfile profile(App().Options().profileRoot, App().ProfileKey());
    const wchar_t* entries[] = {L"HemisphereX", L"HemisphereY", L"HemisphereZ"};
    std::wstring saved;
    for (const wchar_t* entry : entries) {
        double value = 0;
        if (!profile.LoadProfileDouble(App().PlugInName().c_str(), entry, &value))
            continue;
        wchar_t text[64];
        swprintf(text, 64, L" %ls=%g", entry, value);
        saved += text;
    }
    if (!saved.empty())
        Say(L"Host: profile saved:%ls\n", saved.c_str());
}

void CDigitizingSession::PrintSummary()
{
    CHostSession::PrintSummary();
    if (!m_tracker.IsAttached())
        return;
    const CHostRayCounts counts = App().Digitizer().Counts();
    Say(L"Summary: frames written by the tracker %ld, frames read by the plug-in %ld, "
        L"rays received %ld (flag 1: %ld, flag 0: %ld), points picked %ld, frames lost %ld; "
        L"frames the tracker could not write %ld (no reader %ld, pipe full %ld); "
        L"latency median %.2f ms, 99th percentile %.2f ms%ls\n",
        static_cast<long>(m_stats.framesWritten), m_report.framesRead, counts.rays,
        counts.flagOne, counts.flagZero, counts.picked, m_report.lost,
        static_cast<long>(m_stats.framesDroppedNoReader + m_stats.framesDroppedFull),
        static_cast<long>(m_stats.framesDroppedNoReader),
        static_cast<long>(m_stats.framesDroppedFull), m_report.LatencyPercentileUs(50) / 1000.0,
        m_report.LatencyPercentileUs(99) / 1000.0, m_outages.SummaryText().c_str());
    if (m_report.raysBeforeLog)
        Say(L"Host: %ld rays came from an earlier stream of the tracker and are not accounted\n",
            m_report.raysBeforeLog);
    if (m_report.strayRays)
        Say(L"Host: %ld rays matched no frame the tracker wrote\n", m_report.strayRays);
    if (m_report.byNumber && m_referenceSeen)
        Say(L"Host: the reference sensor on station 2 was in use, so rays are the stylus in "
            L"the part's frame, not their frames bit for bit: the k-th ray of an enabled "
            L"interval is taken for the k-th frame written in it, for frames read, frames lost "
            L"and latency; enabled intervals whose rays and frames differ in number, which give "
            L"no latency: %ld of %ld\n",
            m_report.intervalsUnpaired, m_report.intervals);
    else if (m_report.byNumber)
        Say(L"Host: stylus smoothing was on (at the end: %ls), so rays are not their frames bit "
            L"for bit: the k-th ray of an enabled interval is taken for the k-th frame written "
            L"in it, for frames read, frames lost and latency; enabled intervals whose rays and "
            L"frames differ in number, which give no latency: %ld of %ld; rays that are no frame "
            L"can only be found with smoothing off\n",
            PlugInSmoothing::Name(App().SmoothingLevel()), m_report.intervalsUnpaired,
            m_report.intervals);
    if (m_stats.framesSkipped)
        Say(L"Tracker: %ld frames skipped: the device could not keep its rate\n",
            static_cast<long>(m_stats.framesSkipped));
}
