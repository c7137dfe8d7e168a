/*
 * Runs one discovery call on a tracker device on a worker thread while the caller polls for the
 * answer. Begin moves the phase to running and starts the thread, which holds a reference on this
 * library until it leaves. Run stores the result, moves running to answered and signals the done
 * event; Poll turns answered back into idle. Abandon during a call hands the device to the thread,
 * which lets go of it through the stored callback.
 */
#include "CBackgroundDiscovery.h"

#include "LibraryReference.h"
#include "QxDebug.h"

bool CBackgroundDiscovery::Begin(CTKSdev& device)
{
    // An abandoned call still owns the device, so no new discovery starts until its thread has set
    // the phase back to idle.
    if (m_phase == running || m_phase == abandoned)
        return false;
    if (!m_done)
        m_done.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_done)
        return false;
    // The last thread has returned from its call; it may still be on its
    // way out, holding its own reference, and needs no waiting for.
    m_thread.Close();
    ResetEvent(m_done.Get());
    m_device = &device;
    m_found = false;
    m_phase = running;
    const HMODULE self = ReferenceThisLibrary();
    if (self)
        m_thread.Attach(CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
    // Covers a failed library reference as well as a failed thread; the reference is freed only
    // when it was taken.
    if (!m_thread) {
        if (self)
            FreeLibrary(self);
        m_phase = idle;
        m_device = nullptr;
        return false;
    }
    return true;
}

DWORD WINAPI CBackgroundDiscovery::ThreadProc(LPVOID parameter)
{
    static_cast<CBackgroundDiscovery*>(parameter)->Run();
    return 0;
}

void CBackgroundDiscovery::Run()
{
    const bool found = m_device->DiscoverCnx(1) != QX_COMM_NONE_FOUND;
    m_found = found;
    LONG expected = running;
    if (!m_phase.compare_exchange_strong(expected, answered)) {
        // Abandoned while the call ran: no one else calls the device again.
        m_letGo(std::unique_ptr<CTKSdev>(m_device));
        m_device = nullptr;
        m_phase = idle;
    }
    SetEvent(m_done.Get());
    LeaveThisLibrary();
}

CBackgroundDiscovery::Answer CBackgroundDiscovery::Poll()
{
    switch (m_phase) {
    case running:
    case abandoned:
        return pending;
    case answered:
        m_phase = idle;
        m_device = nullptr;
        return m_found ? found : notFound;
    default:
        return none;
    }
}

bool CBackgroundDiscovery::WaitUntilIdle(DWORD timeoutMs)
{
    // Only a running call is waited for; an abandoned one gives false at once, any other phase
    // true.
    if (m_phase != running)
        return m_phase != abandoned;
    return WaitForSingleObject(m_done.Get(), timeoutMs) == WAIT_OBJECT_0;
}

void CBackgroundDiscovery::Abandon(std::unique_ptr<CTKSdev> device, LetGoOfDevice letGo)
{
    if (!device)
        return;
    m_letGo = letGo;
    LONG expected = running;
    // Whichever of Run and Abandon changes running first decides who lets go of the device.
    if (m_phase.compare_exchange_strong(expected, abandoned)) {
        QxDebug::QXDOUT0("AutoReconnect: a discovery still runs; its thread lets go of the "
                         "tracker when it returns\r\n");
        device.release();  // the thread's now
        return;
    }
    letGo(std::move(device));
}
