// What the automatic reconnect asks of the plug-in. Every call comes on the
// host's thread, from the reconnect's timer.
#pragma once

#include <windows.h>

#include <string>

class IAutoReconnectOwner {
public:
    // The user has switched the automatic reconnect on.
    virtual bool IsAutoReconnectOn() const = 0;
    // A dialog, a command of the plug-in, or the host's load or unload of
    // it is running: nothing may start beside it.
    virtual bool IsBusy() const = 0;

    // The reader has no stream: its pipe broke, or no frame has come for
    // quietMs. Cheap: it asks the reader only.
    virtual bool IsStreamQuiet(DWORD quietMs) const = 0;
    // How long ago the last frame came; the outage is counted from it.
    virtual DWORD MsSinceLastFrame() const = 0;
    // A light tracker call answers that the device is not connected.
    virtual bool IsTrackerGone() = 0;

    // Lets go of the lost device: the reader is stopped, so that no failed
    // read is traced through the outage, and the tracker disconnected.
    virtual void LetGoOfLostTracker() = 0;
    // Begins one quiet discovery, which runs off the host's thread. On
    // false, why says why none was begun.
    virtual bool BeginDiscovery(std::wstring& why) = 0;
    // The discovery's answer; never waits.
    enum DiscoveryAnswer { discoveryPending, deviceFound, deviceNotFound };
    virtual DiscoveryAnswer PollDiscovery() = 0;
    // The device has answered: the stream started with the current
    // hemisphere and smoothing. On false, why says what went wrong, and the
    // tracker is let go again.
    virtual bool StartAgain(std::wstring& why) = 0;

protected:
    ~IAutoReconnectOwner() = default;
};
