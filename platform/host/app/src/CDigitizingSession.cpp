#include "CDigitizingSession.h"

#include <sstream>

#include "CRhinoRegistryProfile.h"

namespace {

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

void CDigitizingSession::OnLoaded()
{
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

void CDigitizingSession::OnEnabled()
{
    m_enabledQpc = QpcNow();
}

void CDigitizingSession::OnTick()
{
    if (m_tracker.StreamDelivered(App().Digitizer()))
        RequestEnd();
}

void CDigitizingSession::OnBeforeDisable()
{
    if (!m_tracker.IsAttached())
        return;
    m_report = AccountStream(m_tracker.Frames(), App().Digitizer().Rays(), m_enabledQpc, QpcNow());
}

void CDigitizingSession::OnUnloaded()
{
    if (m_tracker.IsAttached())
        m_stats = m_tracker.Stats();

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
        L"latency median %.2f ms, 99th percentile %.2f ms\n",
        static_cast<long>(m_stats.framesWritten), m_report.framesRead, counts.rays,
        counts.flagOne, counts.flagZero, counts.picked, m_report.lost,
        static_cast<long>(m_stats.framesDroppedNoReader + m_stats.framesDroppedFull),
        static_cast<long>(m_stats.framesDroppedNoReader),
        static_cast<long>(m_stats.framesDroppedFull), m_report.LatencyPercentileUs(50) / 1000.0,
        m_report.LatencyPercentileUs(99) / 1000.0);
    if (m_report.strayRays)
        Say(L"Host: %ld rays matched no frame the tracker wrote\n", m_report.strayRays);
}
