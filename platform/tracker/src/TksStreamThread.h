// The device thread: paces frames at the scenario's rate, builds each frame
// from the sensors' source and hands it to the pipe writer.
#pragma once

#include "TksHandle.h"
#include "TksSensorSource.h"

class TksPipeWriter;

// The device's loss as the device thread makes it. The times are written
// before the flag and read only once the flag is seen set.
struct TksLoss {
    volatile LONG lost = 0;  // 1 from the loss until a discovery finds the device
    LONGLONG lostQpc = 0;
    LONGLONG backQpc = 0;    // discovery finds the device from here on; 0: never
};

class TksStreamThread {
public:
    TksStreamThread();
    ~TksStreamThread();

    // What the device does wrong on purpose during the next stream.
    struct Faults {
        DWORD shortFrame = 0;       // sequence number written with shortFrameBytes only
        DWORD shortFrameBytes = 0;
        DWORD splitFrame = 0;       // sequence number written as two writes
        DWORD splitFrameBytes = 0;  // bytes of the first of them
        int loseAfterFrames = 0;    // the device goes after this many frames...
        int backAfterMs = 0;        // ...and answers discovery this long after; 0: never
        int stallAfterFrames = 0;   // the writer stalls after this many frames...
        int stallMs = 0;            // ...this long, then bursts what it owes
    };
    void SetFaults(const Faults& faults) { m_faults = faults; }

    // writer may be closed: frames then count as dropped for want of a
    // reader. withReference: each frame carries station 2 after station 1.
    // sequence, metric and loss live in the device and outlast streams; loss
    // receives the loss when the device goes.
    bool Start(TksPipeWriter* writer, const TksSensorSource& source, bool withReference,
               double framesPerSecond, DWORD* sequence, volatile LONG* metric, TksLoss* loss,
               DWORD* error);
    // Returns once the thread has cancelled its pipe I/O and left this
    // object for good. It does not wait for the thread's exit as such: that
    // needs the loader lock, which a caller in DllMain holds.
    void Stop();
    bool IsRunning() const { return m_thread.IsValid(); }

private:
    TksStreamThread(const TksStreamThread&) = delete;
    TksStreamThread& operator=(const TksStreamThread&) = delete;

    static DWORD WINAPI ThreadProc(void* param);
    void Run();
    void Emit(const TksSensorFrame& read, const TksSensorFrame& truth, bool owed);
    void LoseDevice();
    bool WaitUntil(LONGLONG due);
    void Idle();

    TksHandle m_thread;
    TksHandle m_stop;
    TksHandle m_done;
    HMODULE m_module;   // a reference that the thread holds until it exits
    TksPipeWriter* m_pWriter;
    TksSensorSource m_source;
    bool m_bWithReference = false;
    double m_dPeriod;   // counter ticks per frame
    DWORD* m_pSequence;
    volatile LONG* m_pMetric;
    TksLoss* m_pLoss = nullptr;
    Faults m_faults;
};
