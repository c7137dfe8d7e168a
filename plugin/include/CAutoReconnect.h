// The stream that comes back by itself. While the user has it switched on,
// a timer on the host's thread watches the reader; when the stream has gone
// quiet and the tracker answers that its device is not connected, the lost
// device is let go and one quiet discovery is tried every 2 s, counted from
// the end of the one before, until the device is back and the stream runs
// again. The discovery runs off the host's thread; the timer only begins it
// and looks for its answer, so a library that searches its ports for seconds
// never holds the host. Nothing is tried while the plug-in is busy with the user or the
// host. The timer belongs to a message-only window made at load and
// destroyed at unload.
#pragma once

#include <windows.h>

#include <string>

#include "IAutoReconnectOwner.h"
#include "UniqueHandle.h"

class CAutoReconnect {
public:
    CAutoReconnect() = default;
    CAutoReconnect(const CAutoReconnect&) = delete;
    CAutoReconnect& operator=(const CAutoReconnect&) = delete;
    ~CAutoReconnect() { Destroy(); }

    // The window, on the calling thread, and the timer if the option is on.
    bool Create(HINSTANCE module, IAutoReconnectOwner& owner);
    void Destroy();
    // The option changed: the watch starts or stops.
    void OptionChanged();

    enum : DWORD {
        kQuietMs = 2000,     // no frame for this long: the stream may be gone
        kWatchMs = 500,      // how often the stream is looked at
        kRetryMs = 2000,     // from the end of one attempt to the next
        kBusyRetryMs = 250,  // an attempt held back by a busy plug-in
        kProbeEveryMs = 2000,// at most one tracker call this often while quiet
        kPollMs = 50         // how often a discovery's answer is looked for
    };

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    void Watch();
    void Attempt();
    void TakeAnswer();
    void Failed(const std::wstring& why);
    void Watching();
    void Arm(DWORD ms);

    enum State { watching, lost, discovering };

    IAutoReconnectOwner* m_owner = nullptr;
    HINSTANCE m_module = nullptr;
    CWindowHandle m_window;
    State m_state = watching;
    DWORD m_lastFrameTick = 0;  // the last frame before the loss
    DWORD m_probeTick = 0;
    bool m_probed = false;
    int m_attempts = 0;
};
