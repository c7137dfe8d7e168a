// The main() of every test program: gtest's own, except that gtest's thread
// that watches the main thread has started before the first test.
//
// The first time a thread uses one of gtest's per-thread values (a
// SCOPED_TRACE, a failure), gtest starts a thread of its own that waits for
// that thread's end. When a short test does this on the main thread, the
// program can end while that watcher is still starting. Wine, ending a
// process, does not survive a thread caught in its start: the process dies of
// SIGSEGV after every test has passed (a core showed gtest's watcher in
// Wine's thread start and the main thread ending the process), and a loaded
// machine makes that likely. So main() has gtest start the main thread's
// watcher first, and waits until that thread has run the thread-attach
// callbacks, which a thread does once it has started.
//
// It waits by counting the callbacks: the one thread it waits for is the
// next to start, so no list of the process's threads is needed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A bound on the wait, so that a watcher that never starts costs the program
// this long, not a hang.
const DWORD kStartWaitMs = 10000;

// The thread-attach callback has no context but the process's: the count of
// threads that have started is the process's own.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_threadStarted = CONDITION_VARIABLE_INIT;
unsigned g_threadsStarted = 0;

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_ATTACH)
        return;
    AcquireSRWLockExclusive(&g_lock);
    ++g_threadsStarted;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_threadStarted);
}

// gtest starts the watcher as the main thread pushes its first trace; no
// other thread of the program runs yet, so the next thread to start is it.
void StartTheMainThreadsWatcher()
{
    AcquireSRWLockExclusive(&g_lock);
    const unsigned before = g_threadsStarted;
    ReleaseSRWLockExclusive(&g_lock);
    {
        SCOPED_TRACE("");
    }
    const ULONGLONG giveUpAt = GetTickCount64() + kStartWaitMs;
    AcquireSRWLockExclusive(&g_lock);
    for (ULONGLONG now = GetTickCount64(); g_threadsStarted == before && now < giveUpAt; now = GetTickCount64())
        SleepConditionVariableSRW(&g_threadStarted, &g_lock, DWORD(giveUpAt - now), 0);
    const bool started = g_threadsStarted != before;
    ReleaseSRWLockExclusive(&g_lock);
    if (!started)
        fprintf(stderr, "gtest's watcher of the main thread had not started after %lu ms\n", kStartWaitMs);
}

}  // namespace

// The image's thread-attach callback, in the C runtime's list of them.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK kOnThreadEvent = OnThreadEvent;

int main(int argc, char** argv)
{
    printf("Running main() from %s\n", __FILE__);
    testing::InitGoogleTest(&argc, argv);
    StartTheMainThreadsWatcher();
    return RUN_ALL_TESTS();
}
