#include "CTrackerStream.h"

#include <new>

#include "ConfigureTracker.h"

namespace {

// The steps that stopping is made of. Each tracker call is skipped without a
// device object.
enum StopStep {
    none,
    stopStream,                  // StopContPno
    disconnectIfStreamStopped,   // Disconnect, only after StopContPno succeeded
    drain,                       // the reader hands on what the pipe still holds
    stopReader,                  // StopPipeThread
    stopReaderIfMade,            // StopPipeThread, when a reader was made to join
    stopReaderIfAlive,           // StopPipeThread, when a reader still runs
    stopReaderIfTrackerStopped,  // StopPipeThread, after StopContPno and Disconnect
                                 // succeeded, or when a reader still runs
    stopReaderIfRunning,         // StopPipeThread, while the running flag is set
    disconnect,                  // Disconnect
    releaseDevice,               // Disconnect, then the device object freed
    letGoIfReaderLives,          // the same, while a reader or its trace writer
                                 // still runs and keeps this library mapped
};

struct StopSequence {
    CTrackerStream::StopReason reason;
    StopStep steps[4];
};

using Reason = CTrackerStream::StopReason;

// Every reason's sequence, in order. A reader left running would hold the
// pipe and this library until the process ends, so every sequence that
// leaves the stream for good ends one; and a reader that outlives the stop
// would run the library's destruction on its own thread, so the device is
// let go here, on the host's, while one does.
const StopSequence kStopSequences[] = {
    {Reason::unload,      {stopStream, disconnectIfStreamStopped, stopReaderIfTrackerStopped, letGoIfReaderLives}},
    {Reason::destruction, {releaseDevice, stopReaderIfRunning}},
    {Reason::failedLoad,  {stopReader, letGoIfReaderLives}},
    {Reason::failedStart, {stopReaderIfMade}},
    {Reason::failedRetry, {stopReaderIfMade, disconnect}},
    // Their answers do not matter: the device may be gone.
    {Reason::reconnect,   {stopStream, drain, stopReaderIfAlive, disconnect}},
    {Reason::deviceLost,  {stopStream, stopReader, disconnect}},
};

// Frames already in the pipe when the stream stops still reach the host; a
// reader that cannot keep up is not waited for longer than this.
const DWORD kDrainMs = 2000;

// A discovery in flight is waited for as long as a reader's stop: three
// waits of 1200 ms.
const DWORD kDiscoveryWaitMs = 3600;

}  // namespace

CTrackerStream::CTrackerStream(IRaySink& host)
    // A failed allocation leaves the device null; every use checks it.
    : m_pTracker(new (std::nothrow) CTKSdev), m_smoothing(host)
{
}

// Runs at library unload, under the loader lock, where no thread can be seen
// to end. Unload and a failed load both stop the reader, so it has ended by
// now; or it was held in the host past every stop wait, and then this runs
// on the reader's own thread as it drops the last reference on the library,
// after the device was let go on the host's thread. The stop waits for
// nothing.
CTrackerStream::~CTrackerStream()
{
    Stop(StopReason::destruction);
}

bool CTrackerStream::Stop(StopReason reason)
{
    const StopSequence* sequence = nullptr;
    for (const StopSequence& candidate : kStopSequences) {
        if (candidate.reason == reason)
            sequence = &candidate;
    }
    if (!sequence)
        return !m_reader.IsAlive();
    // A discovery that does not answer in time keeps the device for good.
    if (!WaitForDiscovery()) {
        m_pszWhoAmI = nullptr;
        m_discovery.Abandon(std::move(m_pTracker), LetGoOf);
    }

    bool trackerStopped = false;  // StopContPno, and Disconnect after it, succeeded
    for (StopStep step : sequence->steps) {
        switch (step) {
        case none:
            break;
        case stopStream:
            trackerStopped = m_pTracker && m_pTracker->StopContPno();
            break;
        case disconnectIfStreamStopped:
            trackerStopped = trackerStopped && Disconnect(m_pTracker.get());
            break;
        case drain:
            m_reader.WaitUntilDrained(kDrainMs);
            break;
        case stopReader:
            StopPipeThread();
            break;
        case stopReaderIfMade:
            if (m_reader.Thread())
                StopPipeThread();
            break;
        case stopReaderIfAlive:
            if (m_reader.IsAlive())
                StopPipeThread();
            break;
        case stopReaderIfTrackerStopped:
            if (trackerStopped || m_reader.IsAlive())
                StopPipeThread();
            break;
        case stopReaderIfRunning:
            if (m_bPipeThreadRunning)
                StopPipeThread();
            break;
        case disconnect:
            Disconnect(m_pTracker.get());
            break;
        case releaseDevice:
            ReleaseDevice();
            break;
        case letGoIfReaderLives:
            if (m_reader.HoldsLibrary())
                ReleaseDevice();
            break;
        }
    }
    return !m_reader.IsAlive();
}

bool CTrackerStream::WaitForDiscovery()
{
    return m_discovery.WaitUntilIdle(kDiscoveryWaitMs);
}

CTKSdev* CTrackerStream::Device()
{
    return WaitForDiscovery() ? m_pTracker.get() : nullptr;
}

bool CTrackerStream::BeginDiscovery()
{
    CTKSdev* const tracker = Device();
    return tracker && m_discovery.Begin(*tracker);
}

void CTrackerStream::ReleaseDevice()
{
    m_pszWhoAmI = nullptr;
    LetGoOf(std::move(m_pTracker));
}

// The one place that disconnects the device; its answer does not always
// matter (the device may be gone).
bool CTrackerStream::Disconnect(CTKSdev* device)
{
    return device && device->Disconnect();
}

void CTrackerStream::LetGoOf(std::unique_ptr<CTKSdev> device)
{
    Disconnect(device.get());
}

int CTrackerStream::StopPipeThread()
{
    m_bPipeThreadRunning = 0;
    return m_reader.StopAndWait() ? 1 : 0;
}

CTrackerStream::StartResult CTrackerStream::Start(StartFor origin, bool hemisphereStored,
                                                  float (&hemisphere)[3])
{
    if (!WaitForDiscovery())
        return trackerRefused;
    const bool applyHemisphere = origin != StartFor::load || hemisphereStored;
    // Each stream is smoothed afresh.
    m_smoothing.Restart();
    StartResult result = streamStarted;
    if (!m_reader.CreateSuspended(*this, m_smoothing))
        result = noReader;
    else if (!ConfigureTracker(applyHemisphere, hemisphere))
        result = trackerRefused;
    else if (!ReleasePipeThread())
        result = noReader;
    if (result == streamStarted)
        return result;
    Stop(origin == StartFor::autoReconnect ? StopReason::failedRetry : StopReason::failedStart);
    return result;
}

// A refusal is the tracker's to explain; a reader that does not start is ours.
std::wstring CTrackerStream::WhyNotStarted(StartResult result)
{
    if (result == noReader)
        return L"no frame reader could be started";
    CTKSdev* const tracker = Device();
    const wchar_t* reason = tracker ? tracker->GetLastResultStr() : nullptr;
    return reason ? reason : L"";
}

bool CTrackerStream::ConfigureTracker(bool applyHemisphere, float (&hemisphere)[3])
{
    if (!m_pTracker)
        return false;
    return ConfigureTrackerStream(*m_pTracker, applyHemisphere, m_bReferenceWanted,
                                  {m_nFrameSize, m_pszWhoAmI, hemisphere, m_nFrameDivisor,
                                   m_nFrameCounter, m_reference, m_referenceRefusal});
}

bool CTrackerStream::ReleasePipeThread()
{
    m_bPipeThreadRunning = 1;
    if (m_reader.Resume())
        return true;
    m_bPipeThreadRunning = 0;
    return false;
}

void CTrackerStream::SetDigitizerEnabled(bool enable)
{
    if (enable)
        m_smoothing.Enabled();
    m_bDigitizerEnabled = enable;
    m_nFrameCounter = m_nFrameDivisor.load();
}

void CTrackerStream::CountFrame()
{
    const LONG divisor = m_nFrameDivisor > 0 ? m_nFrameDivisor.load() : 1;
    m_nFrameCounter = (m_nFrameCounter + 1) % divisor;
}

bool CTrackerStream::IsQuiet(DWORD quietMs) const
{
    return !m_reader.IsAlive() || m_reader.PipeBroken() || m_reader.MsSinceLastFrame() >= quietMs;
}

bool CTrackerStream::IsTrackerGone()
{
    CTKSdev* const tracker = Device();
    eQxFrameRate rate = QX_FRAMERATE_DEFAULT;
    return tracker && !tracker->GetFrameRate(rate) &&
           tracker->GetLastResult() == QX_ERR_NOT_CONNECTED;
}
