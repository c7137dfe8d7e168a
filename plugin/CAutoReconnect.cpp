#include "CAutoReconnect.h"

#include <string>

#include "QxDebug.h"

namespace {

const wchar_t kWindowClass[] = L"VantorelAutoReconnect";
const UINT_PTR kTimerId = 1;

}  // namespace

bool CAutoReconnect::Create(HINSTANCE module, IAutoReconnectOwner& owner)
{
    Destroy();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_module = module;
    m_owner = &owner;
    m_window.Attach(CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    module, nullptr));
    if (!m_window) {
        UnregisterClassW(kWindowClass, module);
        return false;
    }
    SetWindowLongPtrW(m_window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_state = watching;
    OptionChanged();
    return true;
}

void CAutoReconnect::Destroy()
{
    if (!m_window)
        return;
    KillTimer(m_window.Get(), kTimerId);
    m_window.Close();
    UnregisterClassW(kWindowClass, m_module);
    m_owner = nullptr;
}

void CAutoReconnect::OptionChanged()
{
    if (!m_window)
        return;
    if (!m_owner->IsAutoReconnectOn()) {
        // Switched off during an outage: the device stays let go, as it would
        // without the option, until the user reconnects.
        KillTimer(m_window.Get(), kTimerId);
        m_state = watching;
        return;
    }
    // A discovery under way keeps its own timer.
    if (m_state == discovering)
        return;
    m_probed = false;
    Arm(m_state == lost ? kRetryMs : kWatchMs);
}

void CAutoReconnect::Arm(DWORD ms)
{
    SetTimer(m_window.Get(), kTimerId, ms, nullptr);
}

LRESULT CALLBACK CAutoReconnect::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kTimerId) {
        auto* self = reinterpret_cast<CAutoReconnect*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && self->m_owner)
            self->OnTimer();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CAutoReconnect::OnTimer()
{
    if (!m_owner->IsAutoReconnectOn()) {
        KillTimer(m_window.Get(), kTimerId);
        return;
    }
    if (m_owner->IsBusy()) {
        if (m_state == lost)
            Arm(kBusyRetryMs);
        return;
    }
    switch (m_state) {
    case watching:
        Watch();
        break;
    case lost:
        Attempt();
        break;
    case discovering:
        TakeAnswer();
        break;
    }
}

// Silence alone is no loss: a stylus held still streams on, and a stream
// that a stall held back comes in a burst. Only a tracker that answers that
// its device is gone makes one.
void CAutoReconnect::Watch()
{
    if (!m_owner->IsStreamQuiet(kQuietMs)) {
        m_probed = false;
        return;
    }
    const DWORD now = GetTickCount();
    if (m_probed && now - m_probeTick < kProbeEveryMs)
        return;
    m_probed = true;
    m_probeTick = now;
    if (!m_owner->IsTrackerGone())
        return;

    QxDebug::QXDOUT0("AutoReconnect: the tracker was lost; trying again every %u s\r\n",
                     static_cast<unsigned>(kRetryMs / 1000));
    // The outage began with the last frame, not when it was noticed.
    m_lastFrameTick = GetTickCount() - m_owner->MsSinceLastFrame();
    m_owner->LetGoOfLostTracker();
    m_state = lost;
    m_attempts = 0;
    Arm(kRetryMs);
}

void CAutoReconnect::Attempt()
{
    // The timer waits while the attempt runs: the next one is counted from
    // this one's end, so a slow discovery never queues attempts up.
    KillTimer(m_window.Get(), kTimerId);
    // The user's own reconnect may have brought the stream back meanwhile.
    if (!m_owner->IsStreamQuiet(kQuietMs)) {
        Watching();
        return;
    }
    ++m_attempts;
    std::wstring why;
    if (!m_owner->BeginDiscovery(why)) {
        Failed(why);
        return;
    }
    // The discovery runs off this thread, which only looks for its answer.
    m_state = discovering;
    Arm(kPollMs);
}

// The discovery's answer, taken while the plug-in is free: a dialog or
// command that began meanwhile waited for the discovery to end, and may
// have brought the stream back itself.
void CAutoReconnect::TakeAnswer()
{
    switch (m_owner->PollDiscovery()) {
    case IAutoReconnectOwner::discoveryPending:
        return;
    case IAutoReconnectOwner::deviceNotFound:
        Failed(L"no tracker found");
        return;
    case IAutoReconnectOwner::deviceFound:
        break;
    }
    KillTimer(m_window.Get(), kTimerId);
    if (!m_owner->IsStreamQuiet(kQuietMs)) {
        Watching();
        return;
    }
    std::wstring why;
    if (!m_owner->StartAgain(why)) {
        Failed(why);
        return;
    }
    QxDebug::QXDOUT0("AutoReconnect: the tracker is back %.1f s after its last frame, attempt %d\r\n",
                     (GetTickCount() - m_lastFrameTick) / 1000.0, m_attempts);
    Watching();
}

// The stream runs: it is watched again from the next tick.
void CAutoReconnect::Watching()
{
    m_state = watching;
    m_probed = false;
    Arm(kWatchMs);
}

void CAutoReconnect::Failed(const std::wstring& why)
{
    QxDebug::QXDOUT0("AutoReconnect: attempt %d failed: %ls\r\n", m_attempts, why.c_str());
    m_state = lost;
    Arm(kRetryMs);
}
