// The question "is the pipe empty?" from the reader's owner, and the
// reader's answer. Only the reader knows whether its read is waiting on an
// empty pipe; the owner asks before it lets go of a stopped stream, so that
// everything the tracker wrote has been handed on.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

class CDrainHandshake {
public:
    CDrainHandshake() = default;
    CDrainHandshake(const CDrainHandshake&) = delete;
    CDrainHandshake& operator=(const CDrainHandshake&) = delete;

    // Makes the events, or clears those of an earlier reader.
    bool Prepare();

    // The owner's side: asks, and waits at most timeoutMs for the answer or
    // for reader (the reader's thread) to end, which leaves nothing unread
    // either. False when neither came in time.
    bool Ask(HANDLE reader, DWORD timeoutMs);

    // The reader's side: signalled while a question waits.
    HANDLE Question() const { return m_asked.Get(); }
    // The pipe is empty: the question is answered.
    void Answer();

private:
    CKernelHandle m_asked;     // manual reset
    CKernelHandle m_answered;  // manual reset
};
