// Connecting afresh while loaded: the stream and the reader are stopped,
// the tracker is found again with the load's retry dialog, configured with
// the current hemisphere, and a new reader is started. The digitizer's
// enabled state is the host's and stays as it is.
#include "CDigitize_VantorelPlugIn.h"
#include "TrackerErrorBox.h"

namespace {
const wchar_t kErrorLead[] = L"Error reconnecting the tracker: ";
const wchar_t kNoReader[] = L"no frame reader could be started";
const wchar_t kNoLibrary[] = L"the tracker's library is not available";
// Frames already in the pipe when the stream stops still reach the host;
// a reader that cannot keep up is not waited for longer than this.
const DWORD kDrainMs = 2000;
}  // namespace

CDigitize_VantorelPlugIn::ReconnectResult CDigitize_VantorelPlugIn::Reconnect()
{
    CBusy busy(*this);
    if (!m_pTracker) {
        ShowTrackerError(kErrorLead, kNoLibrary);
        return reconnectFailed;
    }

    // Stop the stream first, let the reader hand on what the tracker had
    // delivered, then stop the reader and let go of the device. Their
    // answers do not matter: the device may be gone.
    m_pTracker->StopContPno();
    m_pipeReader.WaitUntilDrained(kDrainMs);
    if (m_pipeReader.IsAlive())
        StopPipeThread();
    m_pTracker->Disconnect();
    if (m_pipeReader.IsAlive()) {
        ShowTrackerError(kErrorLead, L"the frame reader did not stop");
        return reconnectFailed;
    }

    if (!ConnectTracker())
        return reconnectCancelled;

    // What the user chose last is what the tracker gets back.
    const StartResult started = StartStream(true);
    if (started == streamStarted)
        return reconnected;
    ShowTrackerError(kErrorLead, WhyNotStarted(started).c_str());
    return reconnectFailed;
}

// A refusal is the tracker's to explain; a reader that does not start is ours.
std::wstring CDigitize_VantorelPlugIn::WhyNotStarted(StartResult result) const
{
    if (result == noReader)
        return kNoReader;
    const wchar_t* reason = m_pTracker->GetLastResultStr();
    return reason ? reason : L"";
}

bool CDigitize_VantorelPlugIn::IsStreamQuiet(DWORD quietMs) const
{
    return !m_pipeReader.IsAlive() || m_pipeReader.PipeBroken() ||
           m_pipeReader.MsSinceLastFrame() >= quietMs;
}

bool CDigitize_VantorelPlugIn::IsTrackerGone()
{
    eQxFrameRate rate = QX_FRAMERATE_DEFAULT;
    return m_pTracker && !m_pTracker->GetFrameRate(rate) &&
           m_pTracker->GetLastResult() == QX_ERR_NOT_CONNECTED;
}

void CDigitize_VantorelPlugIn::LetGoOfLostTracker()
{
    // Their answers do not matter: the device is gone.
    m_pTracker->StopContPno();
    StopPipeThread();
    m_pTracker->Disconnect();
}

bool CDigitize_VantorelPlugIn::TryToStartAgain(std::wstring& why)
{
    if (!m_pTracker) {
        why = kNoLibrary;
        return false;
    }
    if (m_pTracker->DiscoverCnx(1) == QX_COMM_NONE_FOUND) {
        why = L"no tracker found";
        return false;
    }
    const StartResult started = StartStream(true);
    if (started == streamStarted)
        return true;
    why = WhyNotStarted(started);
    m_pTracker->Disconnect();
    return false;
}
