// The plug-in under measurement: the real library loaded by the host
// stand-in, with the digitizer enabled, and the heap allocations of our
// modules counted per thread from the load on.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "CHandle.h"
#include "CHostApplication.h"
#include "CStreamAccounting.h"
#include "CTrackerStatistics.h"

class PlugInSession {
public:
    PlugInSession() = default;
    ~PlugInSession();
    PlugInSession(const PlugInSession&) = delete;
    PlugInSession& operator=(const PlugInSession&) = delete;

    // Makes the host once; the plug-in can then be loaded and unloaded
    // several times. rayCapacity: rays kept per load.
    bool Create(size_t rayCapacity, std::wstring& error);
    // The automatic reconnect as the options dialog leaves it in the host's
    // profile (on), or as a user who never chose it has it (off, no entry);
    // the plug-in reads it at its next load.
    bool ChooseAutoReconnect(bool on);
    bool Load(std::wstring& error);
    void Unload();
    // Runs a command of the loaded plug-in as the host does when the user
    // types its name; false when there is no such command.
    bool RunCommand(const wchar_t* name, int& result);
    // Dialogs and message boxes the plug-in has shown since the host was made.
    size_t DialogsShown() const;

    // Pumps the host's messages for a while, as a host at rest does.
    void PumpMessages(DWORD milliseconds);
    // Pumps the host's messages until the first ray, then opens the thread
    // that delivered it (the reader).
    bool WaitFirstRay(DWORD timeoutMs);
    // Until the tracker has written its whole path and its last frame arrived;
    // with pump false the host's thread only sleeps, as if it were busy.
    bool WaitDelivered(DWORD timeoutMs, bool pump);

    // From here on the reader's calls into the system through the imports
    // of the plug-in, the host SDK, the trace library and the host are
    // counted (SyscallCounter).
    void CountReaderCalls();

    HANDLE Reader() const { return m_reader.Get(); }
    DWORD ReaderId() const { return m_readerId; }
    CHostDigitizer& Digitizer() { return m_app->Digitizer(); }
    const CTrackerStatistics& Tracker() const { return m_tracker; }
    // Every ray matched to the frame the tracker wrote in this load's
    // streams: bit for bit, or by number when the rays were smoothed.
    CStreamReport Account();

private:
    std::unique_ptr<CHostApplication> m_app;
    CTrackerStatistics m_tracker;
    CHandle m_reader;
    DWORD m_readerId = 0;
    LONGLONG m_loadingQpc = 0;
    LONGLONG m_enabledQpc = 0;
};
