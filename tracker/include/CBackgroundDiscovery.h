// One discovery of the tracker, run on a thread of its own so that a library
// that takes seconds to search its ports never holds the host's thread. The
// host's thread begins it and later polls for its answer; until the answer
// is in, no other call goes to the device (CTrackerStream waits first), so
// tracker calls stay one at a time. A discovery that the owner cannot wait
// for any longer is abandoned with the device: the thread then lets go of
// the device itself once its call returns, and nothing else calls it again.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "CTKSdev.h"
#include "UniqueHandle.h"

class CBackgroundDiscovery {
public:
    CBackgroundDiscovery() = default;
    CBackgroundDiscovery(const CBackgroundDiscovery&) = delete;
    CBackgroundDiscovery& operator=(const CBackgroundDiscovery&) = delete;
    // A thread still in its call holds a reference on this library, so this
    // object outlives it.

    // Starts DiscoverCnx(1) on device. False while one is in flight, or
    // when no thread could be made.
    bool Begin(CTKSdev& device);

    enum Answer { none, pending, found, notFound };
    // The answer of the discovery begun last, once; none when nothing was
    // begun or its answer was taken. Never waits.
    Answer Poll();

    // Waits at most timeoutMs while a discovery is in flight; true when
    // none is (any longer). Its answer stays for Poll.
    bool WaitUntilIdle(DWORD timeoutMs);

    // How a device is let go of: disconnected and freed.
    typedef void (*LetGoOfDevice)(std::unique_ptr<CTKSdev> device);
    // Gives the device of a discovery still in flight to its thread, which
    // lets go of it with letGo when the call returns. When the call has
    // returned meanwhile, that is done here.
    void Abandon(std::unique_ptr<CTKSdev> device, LetGoOfDevice letGo);

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);
    void Run();

    enum Phase { idle, running, answered, abandoned };
    CTKSdev* m_device = nullptr;
    LetGoOfDevice m_letGo = nullptr;  // set before the phase says abandoned
    std::atomic<LONG> m_phase{idle};
    std::atomic<bool> m_found{false};
    CKernelHandle m_done;  // manual reset: the call has returned
    CKernelHandle m_thread;
};
