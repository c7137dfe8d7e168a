/*
 * Simulates one tracker whose behaviour comes from the current scenario. Each call copies the
 * scenario afresh with TksScenarioCurrent, so a scenario changed between calls takes effect at the
 * next call. CTKSdev runs Admit before each forwarded call; Admit may delay or fail the call, and
 * otherwise clears the last result. Per-station settings live in arrays indexed by station minus
 * one. DiscoverCnx must succeed before the calls that need a connection, and the stream writes
 * into a pipe only if StartPipeExport opened one earlier. StartContPno gives the stream thread the
 * addresses of m_sequence, m_metric and m_loss; the thread marks a loss in m_loss, which Admit and
 * DiscoverCnx read.
 */
#include <string.h>

#include <vector>

#include "TksClock.h"
#include "TksDevice.h"
#include "TksFrameLog.h"
#include "TksMotionFile.h"
#include "TksOutageLog.h"
#include "TksTruthLog.h"
#include "TksScenario.h"
#include "TksStats.h"
#include "TksText.h"

namespace {
// The result text after a call that succeeds, and the text a new device starts with.
const wchar_t kOk[] = L"OK";
}

// The map starts at 1, which is station 1 alone, since bit i-1 stands for station i.
TksDevice::TksDevice()
    : m_bConnected(false),
      m_stationMap(1),
      m_metric(0),
      m_sequence(0),
      m_lastCode(QX_ERR_NONE),
      m_lastText(kOk)
{
    memset(m_hemisphere, 0, sizeof(m_hemisphere));
    memset(m_dataList, 0, sizeof(m_dataList));
    memset(m_dataCount, 0, sizeof(m_dataCount));
    for (int i = 0; i < TKSSIM_STATIONS; ++i)
        m_stylusMode[i] = QX_STYLUS_MOUSE;
    m_whoAmI[0] = '\0';
}

// Runs Disconnect, which stops the stream and closes the pipe while the counters handed to the
// stream thread still exist.
TksDevice::~TksDevice()
{
    Disconnect();
}

// Always returns 0, the failure value of the int calls, so a caller can write return Fail(...).
// The TKS_ERR_ codes are stored in the error enum as well.
int TksDevice::Fail(unsigned long code, const std::wstring& text)
{
    m_lastCode = static_cast<eQxErrCode>(code);
    m_lastText = text;
    return 0;
}

// The order of the steps matters. The use is counted even for a call that then fails. The delay
// comes before the failure check, so an injected failure can also be slow. The loss check comes
// before the connection check, so a lost device fails calls with not-connected. A failCallUse of 0
// fails every use of the call; any other value fails only the use for which TksScenarioCountUse
// returns that number.
bool TksDevice::Admit(TksSimCall call, bool needsConnection)
{
    TksSimScenario s;
    TksScenarioCurrent(&s);
    const int use = TksScenarioCountUse(call);
    if (s.slowCall == call && s.slowCallMs > 0)
        ::Sleep(static_cast<DWORD>(s.slowCallMs));
    if (s.failCall == call && (s.failCallUse == 0 || s.failCallUse == use)) {
        // The scenario's own failure text is used when it has one; otherwise a message is built
        // from the call's name.
        std::wstring text = s.failText[0] != L'\0'
            ? std::wstring(s.failText)
            : TksWide(std::string(TksSimCallName(call)) + " failed (simulated)");
        Fail(s.failCode, text);
        return false;
    }
    // A device that went away has dropped its connection with it.
    if (::InterlockedCompareExchange(&m_loss.lost, 0, 0) != 0)
        m_bConnected = false;
    // DiscoverCnx and Disconnect pass false, so they go ahead without a connection and can only be
    // stopped by an injected failure.
    if (needsConnection && !m_bConnected) {
        Fail(TKS_ERR_NOT_CONNECTED, L"Device not connected");
        return false;
    }
    // A success overwrites whatever an earlier failure left, so the last result always belongs to
    // the latest admitted call.
    m_lastCode = QX_ERR_NONE;
    m_lastText = kOk;
    return true;
}

int TksDevice::FailAbsentStation(int station)
{
    // For example, station 2 gives "Station 2 is not connected" with TKS_ERR_STATION_ABSENT.
    return Fail(TKS_ERR_STATION_ABSENT, L"Station " + std::to_wstring(station) + L" is not connected");
}

// Station 2 is the one sensor that a scenario can leave unplugged; the
// others answer as they always did.
bool TksDevice::CheckStation(int station)
{
    // Stations count from 1. The range check runs before the station 2 check, so station 0 is
    // reported as out of range, not as absent.
    if (station < 1 || station > TKSSIM_STATIONS) {
        Fail(TKS_ERR_BAD_ARGUMENT, L"Station out of range 1.." + std::to_wstring(TKSSIM_STATIONS));
        return false;
    }
    TksSimScenario s;
    TksScenarioCurrent(&s);
    if (station == 2 && !s.station2) {
        FailAbsentStation(station);
        return false;
    }
    return true;
}

bool TksDevice::CheckStationMap(unsigned long map)
{
    // The mask keeps bits 0 to TKSSIM_STATIONS-1. If TKSSIM_STATIONS were 4, the mask would be 0xF
    // and a map of 0x12 would fail on bit 4. A map of 0 passes.
    if ((map & ~((1ul << TKSSIM_STATIONS) - 1)) != 0) {
        Fail(TKS_ERR_BAD_ARGUMENT, L"Station map names a station the device does not have");
        return false;
    }
    TksSimScenario s;
    TksScenarioCurrent(&s);
    // The bit with value 2 stands for station 2.
    if ((map & 2) != 0 && !s.station2) {
        FailAbsentStation(2);
        return false;
    }
    return true;
}

eQxCommType TksDevice::DiscoverCnx(int mode)
{
    TksSimScenario s;
    TksScenarioCurrent(&s);
    // The attempt is counted before the loss check, so discoveries made during an outage also use
    // up absentDiscoveries.
    const int attempt = TksScenarioCountDiscovery();
    // Comparing and exchanging 0 with 0 reads the flag that the device thread sets, without
    // changing it.
    if (::InterlockedCompareExchange(&m_loss.lost, 0, 0) != 0) {
        // The moment of return was fixed at the loss, so that the outage's
        // record says when discovery really finds the device again.
        const LONGLONG now = TksQpcNow();
        // A backQpc of 0 means no return time was fixed, so every discovery keeps failing.
        if (m_loss.backQpc == 0 || now < m_loss.backQpc) {
            Fail(QX_ERR_FAILED, L"No tracker found");
            return QX_COMM_NONE_FOUND;
        }
        // Back again: whatever ran before is gone with the old connection.
        m_stream.Stop();
        m_pipe.Close();
        // The outage is recorded from the moment of loss to this discovery.
        TksOutageLogFound(m_loss.lostQpc, now);
        ::InterlockedExchange(&m_loss.lost, 0);
        ::InterlockedExchange(&TksStats().deviceLost, 0);
        // Counts the returns, which StartContPno compares with deviceLosses.
        ++m_nLosses;
    }
    // A device that has just come back still passes through this check. With absentDiscoveries 2,
    // the attempts that TksScenarioCountDiscovery numbers 1 and 2 find nothing.
    if (!s.present || attempt <= s.absentDiscoveries) {
        Fail(QX_ERR_FAILED, L"No tracker found");
        return QX_COMM_NONE_FOUND;
    }
    // Connecting reads the device's own settings afresh.
    if (!m_bConnected)
        memcpy(m_hemisphere, s.hemisphere, sizeof(m_hemisphere));
    // A repeat discovery while connected skips the copy, so hemisphere values set by the host
    // survive it.
    m_bConnected = true;
    return static_cast<eQxCommType>(s.commType);
}

eQxTrackerType TksDevice::TrackerType()
{
    TksSimScenario s;
    TksScenarioCurrent(&s);
    return static_cast<eQxTrackerType>(s.trackerType);
}

int TksDevice::GetFrameRate(eQxFrameRate& rate)
{
    TksSimScenario s;
    TksScenarioCurrent(&s);
    rate = static_cast<eQxFrameRate>(s.frameRateCode);
    return 1;
}

int TksDevice::WhoAmI(const char*& text)
{
    TksSimScenario s;
    TksScenarioCurrent(&s);
    // The text points into this object's buffer, so it stays valid until the next WhoAmI or until
    // the device is destroyed. The last byte is forced to a terminator so the string always ends
    // inside the buffer.
    memcpy(m_whoAmI, s.whoAmI, sizeof(m_whoAmI));
    m_whoAmI[sizeof(m_whoAmI) - 1] = '\0';
    text = m_whoAmI;
    return 1;
}

int TksDevice::GetSHemisphere(int station, float vector[3])
{
    if (!CheckStation(station))
        return 0;
    // CheckStation runs first, so a bad station is reported ahead of a null vector.
    if (vector == nullptr)
        return Fail(TKS_ERR_BAD_ARGUMENT, L"No vector");
    // Station 1 reads row 0.
    memcpy(vector, m_hemisphere[station - 1], sizeof(float) * 3);
    return 1;
}

int TksDevice::SetSHemisphere(int station, const float vector[3])
{
    if (!CheckStation(station))
        return 0;
    if (vector == nullptr)
        return Fail(TKS_ERR_BAD_ARGUMENT, L"No vector");
    memcpy(m_hemisphere[station - 1], vector, sizeof(float) * 3);
    return 1;
}

int TksDevice::SetStationMap(unsigned long map)
{
    if (!CheckStationMap(map))
        return 0;
    m_stationMap = map;
    return 1;
}

// Any nonzero metric is stored as 1. The store is interlocked because the running stream thread
// reads m_metric.
int TksDevice::SetMetric(int metric)
{
    ::InterlockedExchange(&m_metric, metric != 0 ? 1 : 0);
    return 1;
}

int TksDevice::SetSDataList(int station, const CTKSmdat& list)
{
    if (!CheckStation(station))
        return 0;
    // Count never exceeds CTKSmdat::MaxItems, since Append refuses beyond it, so the copy stays
    // inside the row. Older items past n remain, but m_dataCount bounds them.
    const int n = list.Count();
    for (int i = 0; i < n; ++i)
        m_dataList[station - 1][i] = list.Item(i);
    m_dataCount[station - 1] = n;
    return 1;
}

int TksDevice::SetSStylusMode(int station, eQxStylusMode mode)
{
    if (!CheckStation(station))
        return 0;
    m_stylusMode[station - 1] = mode;
    return 1;
}

int TksDevice::StartPipeExport(const wchar_t* pipeName)
{
    if (pipeName == nullptr || *pipeName == L'\0')
        return Fail(TKS_ERR_BAD_ARGUMENT, L"No pipe name");
    // The pipe is left alone while a stream is writing into it.
    if (m_stream.IsRunning())
        return Fail(TKS_ERR_PIPE, L"Pipe export cannot change while the stream runs");

    TksSimScenario s;
    TksScenarioCurrent(&s);
    // A device that exports elsewhere leaves the asked-for pipe missing.
    if (s.exportPipeName[0] != L'\0')
        pipeName = s.exportPipeName;
    DWORD error = 0;
    // On failure the message names the pipe actually tried, which is the scenario's name when that
    // name overrides the host's.
    if (!m_pipe.Create(pipeName, s.pipeBufferBytes, &error))
        return Fail(TKS_ERR_PIPE, L"Cannot create pipe " + std::wstring(pipeName) +
                                  L": error " + std::to_wstring(error));
    return 1;
}

// The stylus's path, station 2's motion when it is connected, and the
// noise of both; false with the last result set.
bool TksDevice::StartSensors(const TksSimScenario& s, TksSensorSource* sensors)
{
    TksMotionSource path;
    // A motion file takes precedence, then the default path, then the line. For a line, the speed
    // per second is divided by the frame rate, so 12 at 120 frames per second gives 0.1 inch per
    // frame.
    if (s.motionFile[0] != L'\0') {
        std::vector<TksSample> frames;
        std::wstring error;
        if (!TksReadMotionFile(s.motionFile, &frames, &error)) {
            Fail(TKS_ERR_MOTION_FILE, L"Motion file: " + error);
            return false;
        }
        path.UseRecording(frames);
    } else if (s.path == TKSSIM_PATH_DEFAULT) {
        path.UseDefaultPath(s.pathFrames, s.pressEvery, s.pressFrames);
    } else {
        // Any path kind other than the default or the line gets speed 0, so the stylus holds the
        // line's start point.
        const double speed = s.path == TKSSIM_PATH_LINE ? s.pathSpeed : 0.0;
        path.UseLine(speed / s.framesPerSecond, s.pathFrames, s.pressEvery, s.pressFrames);
    }
    sensors->UsePath(path);
    sensors->UseNoise(TksNoise(s.positionNoise, s.orientationNoise, s.noiseSeed));
    // Without station 2, no reference motion is set up.
    if (!s.station2)
        return true;

    TksReferenceMotion reference;
    if (s.station2Motion == TKSSIM_STATION2_FILE) {
        std::vector<TksSample> poses;
        std::wstring error;
        if (!TksReadMotionFile(s.station2MotionFile, &poses, &error)) {
            Fail(TKS_ERR_MOTION_FILE, L"Station 2 motion file: " + error);
            return false;
        }
        reference.UseRecording(poses);
    } else if (s.station2Motion == TKSSIM_STATION2_TURN) {
        // The turn rate, given per second, becomes a rate per frame.
        reference.UseTurn(s.station2Pose, s.station2TurnCenter, s.station2TurnRate / s.framesPerSecond);
    } else {
        reference.UseStill(s.station2Pose);
    }
    // The flag selects whether the stylus poses are given relative to station 2.
    sensors->UseReference(reference, s.stylusRelativeTo == TKSSIM_STYLUS_IN_STATION2);
    return true;
}

int TksDevice::StartContPno(HWND notify)
{
    if (m_stream.IsRunning())
        return Fail(TKS_ERR_STREAM, L"Stream already running");

    TksSimScenario s;
    TksScenarioCurrent(&s);
    // The map was accepted with station 2 there; a scenario set since may
    // have unplugged it.
    const bool withReference = (m_stationMap & 2) != 0;
    if (withReference && !s.station2)
        return FailAbsentStation(2);
    TksSensorSource source;
    if (!StartSensors(s, &source))
        return 0;

    // Both logs are restarted with the same capacity before the thread exists, so the thread finds
    // their room already made.
    if (!TksFrameLogRestart(s.frameLogCapacity) || !TksTruthLogRestart(s.frameLogCapacity))
        return Fail(TKS_ERR_STREAM, L"No memory for the frame log");

    TksStreamThread::Faults faults;
    faults.shortFrame = static_cast<DWORD>(s.shortFrame);
    faults.shortFrameBytes = static_cast<DWORD>(s.shortFrameBytes);
    faults.splitFrame = static_cast<DWORD>(s.splitFrame);
    faults.splitFrameBytes = static_cast<DWORD>(s.splitFrameBytes);
    // A deviceLosses of 0 allows a loss on every stream. With 1, the first stream may lose the
    // device; after DiscoverCnx brings it back, m_nLosses is 1, so later streams get
    // loseAfterFrames 0.
    const bool lose = s.deviceLosses == 0 || m_nLosses < s.deviceLosses;
    faults.loseAfterFrames = lose ? s.loseDeviceAfterFrames : 0;
    faults.backAfterMs = s.deviceBackAfterMs;
    faults.stallAfterFrames = s.stallAfterFrames;
    faults.stallMs = s.stallMs;
    m_stream.SetFaults(faults);
    DWORD error = 0;
    // The pipe is passed only when it is open, otherwise null. The counters passed by address are
    // shared with the thread for as long as it runs.
    if (!m_stream.Start(m_pipe.IsOpen() ? &m_pipe : nullptr, source, withReference,
                        s.framesPerSecond, &m_sequence, &m_metric, &m_loss, &error))
        return Fail(TKS_ERR_STREAM, L"Cannot start the device thread: error " + std::to_wstring(error));
    return 1;
}

int TksDevice::StopContPno()
{
    // Stopping a stream that does not run succeeds: the caller's goal holds.
    m_stream.Stop();
    // The device thread dropped its listen before it ended; keep the pipe
    // open to a reader between streams.
    m_pipe.Listen();
    return 1;
}

// Always reports success. The connection flag drops last, after the stream and the pipe.
int TksDevice::Disconnect()
{
    m_stream.Stop();
    m_pipe.Close();
    m_bConnected = false;
    return 1;
}
