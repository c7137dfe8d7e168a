// The device thread: paces frames at the scenario's rate, builds each frame
// from the motion source and hands it to the pipe writer.
#pragma once

#include "TksHandle.h"
#include "TksMotionSource.h"

class TksPipeWriter;

class TksStreamThread {
public:
    TksStreamThread();
    ~TksStreamThread();

    // writer may be closed: frames then count as dropped for want of a
    // reader. sequence and metric live in the device and outlast streams.
    // The frame with this sequence number goes out with only `bytes` bytes.
    void SetShortFrame(DWORD sequence, DWORD bytes)
    {
        m_shortFrame = sequence;
        m_shortFrameBytes = bytes;
    }
    bool Start(TksPipeWriter* writer, TksMotionSource& source, double framesPerSecond,
               DWORD* sequence, volatile LONG* metric, DWORD* error);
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
    void Emit(const TksSample& sample);
    bool WaitUntil(LONGLONG due);
    void Idle();

    TksHandle m_thread;
    TksHandle m_stop;
    TksHandle m_done;
    HMODULE m_module;   // a reference that the thread holds until it exits
    TksPipeWriter* m_pWriter;
    TksMotionSource m_source;
    double m_dPeriod;   // counter ticks per frame
    DWORD* m_pSequence;
    volatile LONG* m_pMetric;
    DWORD m_shortFrame = 0;
    DWORD m_shortFrameBytes = 0;
};
