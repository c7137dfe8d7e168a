// The tracker's stream as one component: the device object, the reader with
// its trace writer, the configuration that links them, and the smoothing on
// the rays' way to the host. It has one start and one stop, and the stop's
// sequence for each reason is written once, in CTrackerStream.cpp's table.
// Every call into the device comes through here on the host's thread, but
// the automatic reconnect's discovery, which runs on a thread of its own while
// nothing else calls the device; the reader never calls it.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "CBackgroundDiscovery.h"
#include "CPipeReader.h"
#include "CSmoothingStage.h"
#include "CTKSdev.h"
#include "ConfigureTracker.h"
#include "IRaySink.h"

class CTrackerStream : private IPipeReaderOwner {
public:
    // host: where the rays go in the end, on the reader's thread.
    explicit CTrackerStream(IRaySink& host);
    ~CTrackerStream();
    CTrackerStream(const CTrackerStream&) = delete;
    CTrackerStream& operator=(const CTrackerStream&) = delete;

    // The device object, made with the stream, for discovery and the
    // hemisphere; null when the library could not make one, once it was let
    // go, and while a discovery in flight has not answered within the
    // reader's stop time, so that no two tracker calls ever meet.
    CTKSdev* Device();
    // Whether there is one, without waiting.
    bool HasDevice() const { return m_pTracker != nullptr; }

    // The automatic reconnect's discovery, off the host's thread: begun
    // here, answered through PollDiscovery. False without a device, or when
    // no discovery could be begun.
    bool BeginDiscovery();
    CBackgroundDiscovery::Answer PollDiscovery() { return m_discovery.Poll(); }

    // Who starts the stream decides which hemisphere the tracker keeps, and
    // what a failed start lets go of.
    enum class StartFor {
        load,           // the tracker's own vector is adopted when none is stored
        command,        // the user's reconnect: the current vector is applied
        autoReconnect,  // as command; a failure also lets go of the device
    };
    enum StartResult { streamStarted, noReader, trackerRefused };
    // On a connected device: the reader made suspended, the tracker
    // configured (hemisphere sent, or filled from the tracker), the reader
    // resumed. A failure stops what was started. Shows nothing to the user.
    StartResult Start(StartFor origin, bool hemisphereStored, float (&hemisphere)[3]);
    // Why a start failed, in words for the user or a trace.
    std::wstring WhyNotStarted(StartResult result);

    enum class StopReason {
        unload,       // the host unloads the plug-in
        destruction,  // the library is unloaded
        failedLoad,   // a load that failed after the stream had started
        failedStart,  // Start failed, at load or in the user's reconnect
        failedRetry,  // Start failed in the automatic reconnect
        reconnect,    // the user reconnects: what the tracker wrote is handed on first
        deviceLost,   // the automatic reconnect lets go of a lost device
    };
    // Stops for reason, with that reason's tracker calls in their order.
    // True when no reader is left running.
    bool Stop(StopReason reason);

    // Asks the reader to end and waits for it: 1 when it has ended, else 0.
    int StopPipeThread();

    // The host switches the ray output on and off.
    void SetDigitizerEnabled(bool enable);
    void SetSmoothing(SmoothingLevel level) { m_smoothing.SetLevel(level); }
    SmoothingLevel Smoothing() const { return m_smoothing.Level(); }

    // The reference sensor on station 2, asked for from the next start on;
    // what the last start made of it, and the library's words when it was
    // not found.
    void SetReferenceWanted(bool wanted) { m_bReferenceWanted = wanted; }
    bool ReferenceWanted() const { return m_bReferenceWanted; }
    ReferenceSensor Reference() const { return m_reference; }
    const std::wstring& ReferenceRefusal() const { return m_referenceRefusal; }

    // The stream has gone quiet: no reader, a broken pipe, or no frame for
    // quietMs. Asks the reader only.
    bool IsQuiet(DWORD quietMs) const;
    DWORD MsSinceLastFrame() const { return m_reader.MsSinceLastFrame(); }
    // A light tracker call answers that the device is not connected.
    bool IsTrackerGone();

    // What the configuration recorded, and the reader's state.
    const char* WhoAmI() const { return m_pszWhoAmI; }
    LONG FrameSize() const override { return m_nFrameSize; }
    LONG FrameDivisor() const { return m_nFrameDivisor; }
    LONG FrameCounter() const { return m_nFrameCounter; }
    bool IsDigitizerEnabled() const override { return m_bDigitizerEnabled; }
    LONG PipeThreadRunning() const { return m_bPipeThreadRunning; }
    HANDLE PipeThread() const { return m_reader.Thread(); }
    DWORD PipeThreadId() const { return m_reader.ThreadId(); }

private:
    void CountFrame() override;
    bool ConfigureTracker(bool applyHemisphere, float (&hemisphere)[3]);
    bool ReleasePipeThread();
    void ReleaseDevice();
    static bool Disconnect(CTKSdev* device);
    static void LetGoOf(std::unique_ptr<CTKSdev> device);
    bool WaitForDiscovery();

    std::unique_ptr<CTKSdev> m_pTracker;
    std::atomic<bool> m_bDigitizerEnabled{false};
    std::atomic<LONG> m_nFrameDivisor{1};
    std::atomic<LONG> m_nFrameCounter{0};
    std::atomic<LONG> m_bPipeThreadRunning{0};
    std::atomic<LONG> m_nFrameSize{0};
    // The library's identification text, not copied; valid while the
    // device object lives.
    const char* m_pszWhoAmI = nullptr;
    bool m_bReferenceWanted = false;
    ReferenceSensor m_reference = ReferenceSensor::off;
    std::wstring m_referenceRefusal;
    CSmoothingStage m_smoothing;
    CPipeReader m_reader;
    CBackgroundDiscovery m_discovery;
};
