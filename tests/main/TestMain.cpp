// The main() of every test program: gtest's own, except that the program does
// not end while a thread of its process is still starting.
//
// The first time a thread uses one of gtest's per-thread values (a
// SCOPED_TRACE, a failure), gtest starts a thread of its own that waits for
// that thread's end. When a short test does this on the main thread, the
// program can end while that watcher is still starting. Wine, ending a
// process, does not survive a thread caught in its start: the process dies of
// SIGSEGV after every test has passed. A loaded machine makes this likely
// (a core showed gtest's watcher in Wine's thread start and the main thread
// in process termination). A thread runs the thread-attach callbacks once it
// has started, so the program waits, after the tests, until every thread of
// the process has run this file's callback.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "UniqueHandle.h"

namespace {

// A bound on the wait: a thread that never starts (created suspended and
// left so) costs the program this long at its end, not a hang.
const ULONGLONG kStartWaitMs = 10000;

// The threads that have started: those running when main began and those
// that have run the callback since. The callback has no context but the
// process's, so this is the process's one record of it; the vector is never
// freed, as threads may start while the process ends.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_threadStarted = CONDITION_VARIABLE_INIT;
std::vector<DWORD>* g_started;

void RecordStarted(DWORD threadId)
{
    AcquireSRWLockExclusive(&g_lock);
    if (!g_started)
        g_started = new std::vector<DWORD>;
    g_started->push_back(threadId);
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_threadStarted);
}

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        RecordStarted(GetCurrentThreadId());
}

// The ids of the process's threads other than the caller's, as the system
// lists them: a thread is listed from its creation on.
std::vector<DWORD> OtherThreads()
{
    std::vector<DWORD> ids;
    CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId())
            ids.push_back(entry.th32ThreadID);
    }
    return ids;
}

// Called with g_lock held.
bool AThreadIsStarting(const std::vector<DWORD>& threads)
{
    return std::any_of(threads.begin(), threads.end(), [](DWORD id) {
        return !g_started || std::find(g_started->begin(), g_started->end(), id) == g_started->end();
    });
}

void WaitWhileAThreadIsStarting()
{
    const ULONGLONG giveUpAt = GetTickCount64() + kStartWaitMs;
    for (;;) {
        const std::vector<DWORD> threads = OtherThreads();
        AcquireSRWLockExclusive(&g_lock);
        const bool starting = AThreadIsStarting(threads);
        const ULONGLONG now = GetTickCount64();
        if (starting && now < giveUpAt)
            SleepConditionVariableSRW(&g_threadStarted, &g_lock, DWORD(std::min<ULONGLONG>(giveUpAt - now, 100)), 0);
        ReleaseSRWLockExclusive(&g_lock);
        if (!starting)
            return;
        if (now >= giveUpAt) {
            fprintf(stderr, "A thread of this program had not started %llu ms after the tests ended\n",
                    kStartWaitMs);
            return;
        }
    }
}

}  // namespace

// The image's thread-attach callback, in the C runtime's list of them.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK kOnThreadEvent = OnThreadEvent;

int main(int argc, char** argv)
{
    for (DWORD id : OtherThreads())
        RecordStarted(id);
    printf("Running main() from %s\n", __FILE__);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    WaitWhileAThreadIsStarting();
    return result;
}
