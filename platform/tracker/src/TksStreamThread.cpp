#include <string.h>

#include "TksClock.h"
#include "TksOutageLog.h"
#include "TksPipeWriter.h"
#include "TksStats.h"
#include "TksStreamThread.h"
#include "TksTruthLog.h"

namespace {
// Behind by more than this many frames, the schedule starts afresh rather
// than bursting the backlog into the pipe.
const double kMaxLagFrames = 4.0;

// How long a lost device's last frames stay readable for a reader that is
// behind; one that reads no more is not waited for longer.
const DWORD kLastFramesMs = 1000;

void PutU32(unsigned char* p, DWORD v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void PutFloat(unsigned char* p, float f)
{
    DWORD v;
    memcpy(&v, &f, sizeof(v));
    PutU32(p, v);
}

// After the header (sequence, timestamp) each station writes its position,
// button word and orientation, station 1 first.
const DWORD kHeaderBytes = 8;

DWORD PutStation(unsigned char* p, const TksSample& s, float scale)
{
    PutFloat(p + 0, s.pos[0] * scale);
    PutFloat(p + 4, s.pos[1] * scale);
    PutFloat(p + 8, s.pos[2] * scale);
    PutU32(p + 12, static_cast<DWORD>(s.sty));
    PutFloat(p + 16, s.ori[0]);
    PutFloat(p + 20, s.ori[1]);
    PutFloat(p + 24, s.ori[2]);
    return 28;
}

void CopyPose(const TksSample& s, float scale, float pos[3], float ori[3])
{
    for (int i = 0; i < 3; ++i) {
        pos[i] = s.pos[i] * scale;
        ori[i] = s.ori[i];
    }
}

TksSimTruePoses TruePoses(DWORD sequence, const TksSensorFrame& truth, float scale)
{
    TksSimTruePoses t = {};
    t.sequence = sequence;
    CopyPose(truth.stylus, scale, t.stylusPos, t.stylusOri);
    if (!truth.hasReference)
        return t;
    t.hasReference = 1;
    CopyPose(truth.reference, scale, t.referencePos, t.referenceOri);
    CopyPose(truth.stylusInReference, scale, t.stylusInReferencePos, t.stylusInReferenceOri);
    return t;
}
}

TksStreamThread::TksStreamThread()
    : m_module(nullptr), m_pWriter(nullptr), m_dPeriod(0.0), m_pSequence(nullptr), m_pMetric(nullptr)
{
}

TksStreamThread::~TksStreamThread()
{
    Stop();
}

bool TksStreamThread::Start(TksPipeWriter* writer, const TksSensorSource& source,
                            bool withReference, double framesPerSecond, DWORD* sequence,
                            volatile LONG* metric, TksLoss* loss, DWORD* error)
{
    Stop();
    m_pWriter = writer;
    m_source = source;
    m_bWithReference = withReference;
    m_dPeriod = static_cast<double>(TksQpcFrequency()) / framesPerSecond;
    m_pSequence = sequence;
    m_pMetric = metric;
    m_pLoss = loss;

    m_stop.Attach(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_done.Attach(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_stop.IsValid() || !m_done.IsValid()) {
        *error = ::GetLastError();
        m_stop.Close();
        m_done.Close();
        return false;
    }
    // The thread keeps the library loaded until it has left the library's
    // code, even if the last FreeLibrary comes right after Stop.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(&TksStreamThread::ThreadProc), &m_module)) {
        *error = ::GetLastError();
        m_stop.Close();
        m_done.Close();
        return false;
    }
    ::InterlockedExchange(&TksStats().streaming, 1);
    ::InterlockedExchange(&TksStats().lostInStream, 0);
    DWORD id = 0;
    m_thread.Attach(::CreateThread(nullptr, 0, ThreadProc, this, 0, &id));
    if (!m_thread.IsValid()) {
        *error = ::GetLastError();
        ::InterlockedExchange(&TksStats().streaming, 0);
        ::FreeLibrary(m_module);
        m_module = nullptr;
        m_stop.Close();
        m_done.Close();
        return false;
    }
    return true;
}

void TksStreamThread::Stop()
{
    if (!m_thread.IsValid())
        return;
    ::SetEvent(m_stop.Get());
    // The thread handle counts too: at process exit the thread is already
    // gone without having said so.
    const HANDLE waits[2] = { m_done.Get(), m_thread.Get() };
    ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    m_thread.Close();
    m_stop.Close();
    m_done.Close();
    m_module = nullptr;
    ::InterlockedExchange(&TksStats().streaming, 0);
}

DWORD WINAPI TksStreamThread::ThreadProc(void* param)
{
    TksStreamThread* self = static_cast<TksStreamThread*>(param);
    const HMODULE module = self->m_module;
    self->Run();
    // After this the object may be gone: touch nothing of it.
    ::SetEvent(self->m_done.Get());
    ::FreeLibraryAndExitThread(module, 0);
    return 0;
}

bool TksStreamThread::WaitUntil(LONGLONG due)
{
    const LONGLONG frequency = TksQpcFrequency();
    for (;;) {
        if (m_pWriter != nullptr)
            m_pWriter->Poll();
        const LONGLONG now = TksQpcNow();
        if (now >= due)
            return ::WaitForSingleObject(m_stop.Get(), 0) != WAIT_OBJECT_0;
        // Sleep the whole milliseconds on the stop event, which also makes a
        // stop prompt; only the last fraction of a millisecond is spent
        // polling, so a slow stream costs next to no processor time.
        const LONGLONG ms = (due - now) * 1000 / frequency;
        const DWORD wait = static_cast<DWORD>(ms);
        if (::WaitForSingleObject(m_stop.Get(), wait) == WAIT_OBJECT_0)
            return false;
    }
}

void TksStreamThread::Idle()
{
    // The source is exhausted: nothing more to write, but a write in flight
    // still completes and a reader may still come and go.
    ::InterlockedExchange(&TksStats().streaming, 0);
    while (::WaitForSingleObject(m_stop.Get(), 20) != WAIT_OBJECT_0) {
        if (m_pWriter != nullptr)
            m_pWriter->Poll();
    }
}

void TksStreamThread::Run()
{
    double due = static_cast<double>(TksQpcNow());
    int emitted = 0;
    // After a stall the frames the device owes go out back to back, without
    // pacing and without dropping, until the schedule is met again.
    bool owed = false;
    for (;;) {
        if (owed ? ::WaitForSingleObject(m_stop.Get(), 0) == WAIT_OBJECT_0
                 : !WaitUntil(static_cast<LONGLONG>(due)))
            break;
        const double now = static_cast<double>(TksQpcNow());
        if (owed) {
            owed = now - due > m_dPeriod;
        } else if (now - due > kMaxLagFrames * m_dPeriod) {
            ::InterlockedExchangeAdd(&TksStats().framesSkipped,
                                     static_cast<LONG>((now - due) / m_dPeriod));
            due = now;
        }
        due += m_dPeriod;

        TksSensorFrame read, truth;
        if (!m_source.Next(&read, &truth)) {
            Idle();
            break;
        }
        Emit(read, truth, owed);
        ++emitted;
        if (emitted == m_faults.loseAfterFrames) {
            LoseDevice();
            Idle();
            break;
        }
        if (emitted == m_faults.stallAfterFrames && m_faults.stallMs > 0) {
            if (::WaitForSingleObject(m_stop.Get(), static_cast<DWORD>(m_faults.stallMs)) ==
                WAIT_OBJECT_0)
                break;
            owed = true;
        }
    }
    if (m_pWriter != nullptr) {
        m_pWriter->CancelWrite();
        m_pWriter->StopListening();
    }
}

// The device is switched off or its cable pulled: the pipe's server end
// goes, and the device answers nothing until it is discovered again. What it
// wrote before it went stays readable: its reader gets a moment to take it
// before the end is dropped, as from a device's own buffer.
void TksStreamThread::LoseDevice()
{
    const LONGLONG lostQpc = TksQpcNow();
    if (m_pWriter != nullptr) {
        if (!m_pWriter->WaitForWrite(kLastFramesMs))
            m_pWriter->CancelWrite();
        m_pWriter->FlushWithin(kLastFramesMs);
        m_pWriter->Close();
    }
    const LONGLONG backQpc =
        m_faults.backAfterMs > 0 ? lostQpc + m_faults.backAfterMs * TksQpcFrequency() / 1000 : 0;
    m_pLoss->lostQpc = lostQpc;
    m_pLoss->backQpc = backQpc;
    TksOutageLogLost(lostQpc, backQpc);
    ::InterlockedExchange(&m_pLoss->lost, 1);
    ::InterlockedExchange(&TksStats().deviceLost, 1);
    ::InterlockedExchange(&TksStats().lostInStream, 1);
}

void TksStreamThread::Emit(const TksSensorFrame& read, const TksSensorFrame& truth, bool owed)
{
    const float scale = ::InterlockedCompareExchange(m_pMetric, 0, 0) != 0 ? 2.54f : 1.0f;
    unsigned char frame[TksPipeWriter::MaxFrameBytes];
    const DWORD sequence = ++*m_pSequence;
    TksTruthLogAppend(TruePoses(sequence, truth, scale));
    PutU32(frame + 0, sequence);
    DWORD size = kHeaderBytes;
    size += PutStation(frame + size, read.stylus, scale);
    if (m_bWithReference)
        size += PutStation(frame + size, read.reference, scale);
    ::InterlockedIncrement(&TksStats().framesGenerated);

    const LONGLONG qpc = TksQpcNow();
    PutU32(frame + 4, TksQpcToUs(qpc));
    if (m_pWriter == nullptr) {
        ::InterlockedIncrement(&TksStats().framesDroppedNoReader);
        return;
    }
    if (owed)
        m_pWriter->WaitForWrite(1000);
    // A torn or split frame's bytes count within the frame at hand: a
    // count that does not fall short of it writes the frame whole.
    const DWORD bytes = sequence == m_faults.shortFrame ? m_faults.shortFrameBytes : size;
    const bool split = sequence == m_faults.splitFrame && m_faults.splitFrameBytes < size;
    const TksPipeWriter::Outcome outcome =
        split ? m_pWriter->WriteSplit(frame, size, qpc, m_faults.splitFrameBytes)
              : m_pWriter->Write(frame, size, qpc, bytes);
    switch (outcome) {
    case TksPipeWriter::Sent:
        break;
    case TksPipeWriter::NoReader:
        ::InterlockedIncrement(&TksStats().framesDroppedNoReader);
        break;
    case TksPipeWriter::Full:
        ::InterlockedIncrement(&TksStats().framesDroppedFull);
        break;
    }
}
