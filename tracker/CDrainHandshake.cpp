/*
 * Two manual-reset events let the owner ask the reader whether the pipe is empty: Ask sets the
 * question and waits for the answer or for the reader thread to end, and Answer clears the
 * question and sets the answer.
 */
#include "CDrainHandshake.h"

bool CDrainHandshake::Prepare()
{
    for (CKernelHandle* event : {&m_asked, &m_answered}) {
        if (!*event)
            event->Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!*event)
            return false;
        ResetEvent(event->Get());
    }
    return true;
}

bool CDrainHandshake::Ask(HANDLE reader, DWORD timeoutMs)
{
    // With no prepared events nothing can answer, so the caller goes on as if answered.
    if (!m_asked || !m_answered)
        return true;
    ResetEvent(m_answered.Get());
    SetEvent(m_asked.Get());
    const HANDLE answers[] = {m_answered.Get(), reader};
    const DWORD wait = WaitForMultipleObjects(reader ? 2 : 1, answers, FALSE, timeoutMs);
    ResetEvent(m_asked.Get());
    return wait == WAIT_OBJECT_0 || wait == WAIT_OBJECT_0 + 1;
}

void CDrainHandshake::Answer()
{
    ResetEvent(m_asked.Get());
    SetEvent(m_answered.Get());
}
