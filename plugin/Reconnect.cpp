// Connecting afresh while loaded: the stream and the reader are stopped,
// the tracker is found again with the load's retry dialog, configured with
// the current hemisphere, and a new reader is started. The digitizer's
// enabled state is the host's and stays as it is.
#include "CDigitize_VantorelPlugIn.h"
#include "TrackerErrorBox.h"

namespace {
const wchar_t kErrorLead[] = L"Error reconnecting the tracker: ";
const wchar_t kNoLibrary[] = L"the tracker's library is not available";
}  // namespace

CDigitize_VantorelPlugIn::ReconnectResult CDigitize_VantorelPlugIn::Reconnect()
{
    CBusy busy(*this);
    if (!m_stream.Device()) {
        ShowTrackerError(kErrorLead, kNoLibrary);
        return reconnectFailed;
    }

    if (!m_stream.Stop(CTrackerStream::StopReason::reconnect)) {
        ShowTrackerError(kErrorLead, L"the frame reader did not stop");
        return reconnectFailed;
    }

    if (!ConnectTracker())
        return reconnectCancelled;

    // What the user chose last is what the tracker gets back.
    const CTrackerStream::StartResult started = StartStream(CTrackerStream::StartFor::command);
    if (started == CTrackerStream::streamStarted)
        return reconnected;
    ShowTrackerError(kErrorLead, m_stream.WhyNotStarted(started).c_str());
    return reconnectFailed;
}

bool CDigitize_VantorelPlugIn::IsStreamQuiet(DWORD quietMs) const
{
    return m_stream.IsQuiet(quietMs);
}

bool CDigitize_VantorelPlugIn::IsTrackerGone()
{
    return m_stream.IsTrackerGone();
}

void CDigitize_VantorelPlugIn::LetGoOfLostTracker()
{
    m_stream.Stop(CTrackerStream::StopReason::deviceLost);
}

bool CDigitize_VantorelPlugIn::BeginDiscovery(std::wstring& why)
{
    if (!m_stream.HasDevice()) {
        why = kNoLibrary;
        return false;
    }
    if (!m_stream.BeginDiscovery()) {
        why = L"no discovery could be begun";
        return false;
    }
    return true;
}

IAutoReconnectOwner::DiscoveryAnswer CDigitize_VantorelPlugIn::PollDiscovery()
{
    switch (m_stream.PollDiscovery()) {
    case CBackgroundDiscovery::found:
        return deviceFound;
    case CBackgroundDiscovery::notFound:
    case CBackgroundDiscovery::none:
        return deviceNotFound;
    case CBackgroundDiscovery::pending:
        break;
    }
    return discoveryPending;
}

bool CDigitize_VantorelPlugIn::StartAgain(std::wstring& why)
{
    const CTrackerStream::StartResult started = StartStream(CTrackerStream::StartFor::autoReconnect);
    if (started == CTrackerStream::streamStarted)
        return true;
    why = m_stream.WhyNotStarted(started);
    return false;
}
