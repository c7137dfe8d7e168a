// Connecting afresh while loaded: the stream and the reader are stopped,
// the tracker is found again with the load's retry dialog, configured with
// the current hemisphere, and a new reader is started. The digitizer's
// enabled state is the host's and stays as it is.
#include "CDigitize_VantorelPlugIn.h"
#include "TrackerErrorBox.h"

namespace {
const wchar_t kErrorLead[] = L"Error reconnecting the tracker: ";
const wchar_t kNoReader[] = L"no frame reader could be started";
// Frames already in the pipe when the stream stops still reach the host;
// a reader that cannot keep up is not waited for longer than this.
const DWORD kDrainMs = 2000;
}  // namespace

CDigitize_VantorelPlugIn::ReconnectResult CDigitize_VantorelPlugIn::Reconnect()
{
    if (!m_pTracker) {
        ShowTrackerError(kErrorLead, L"the tracker's library is not available");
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

    // What the user chose last is what the tracker gets back. A refusal is
    // the tracker's to explain; a reader that does not start is ours.
    switch (StartStream(true)) {
    case streamStarted:
        return reconnected;
    case trackerRefused:
        ShowTrackerError(kErrorLead, m_pTracker->GetLastResultStr());
        return reconnectFailed;
    case noReader:
        break;
    }
    ShowTrackerError(kErrorLead, kNoReader);
    return reconnectFailed;
}
