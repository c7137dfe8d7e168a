// The exported control functions of the simulation.
#include <vector>

#include "TksClock.h"
#include "TksCallLog.h"
#include "TksFrameLog.h"
#include "TksMotionFile.h"
#include "TksMotionSource.h"
#include "TksOutageLog.h"
#include "TksScenario.h"
#include "TksSim.h"
#include "TksStats.h"
#include "TksText.h"
#include "TksTruthLog.h"

extern "C" {

void TksSim_DefaultScenario(TksSimScenario* scenario)
{
    if (scenario != nullptr)
        TksScenarioDefaults(scenario);
}

// A null scenario puts the defaults in force rather than keeping the current one. Because the
// counts in TksScenario run from when the scenario was set, every call here starts them again.
void TksSim_SetScenario(const TksSimScenario* scenario)
{
    TksSimScenario s;
    if (scenario == nullptr) {
        TksScenarioDefaults(&s);
        scenario = &s;
    }
    TksScenarioReplace(*scenario);
}

void TksSim_GetScenario(TksSimScenario* scenario)
{
    if (scenario != nullptr)
        TksScenarioCurrent(scenario);
}

// The file is loaded into a local first, so *scenario is written only on success, and nothing is
// put in force. error receives the message cut to fit errorChars, or an empty text on success.
BOOL TksSim_LoadScenarioFile(const wchar_t* path, TksSimScenario* scenario,
                             wchar_t* error, DWORD errorChars)
{
    std::wstring message;
    TksSimScenario s;
    if (path == nullptr || scenario == nullptr) {
        TksCopy(error, errorChars, L"No file or no scenario given");
        return FALSE;
    }
    if (!TksScenarioLoadFile(path, &s, &message)) {
        TksCopy(error, errorChars, message.c_str());
        return FALSE;
    }
    *scenario = s;
    TksCopy(error, errorChars, L"");
    return TRUE;
}

void TksSim_GetStats(TksSimStats* stats)
{
    if (stats == nullptr)
        return;
    // The counters do not hold outages, so that field comes from the outage log after the
    // snapshot.
    TksStatsSnapshot(stats);
    stats->outages = TksOutageLogCount();
}

// Zeroes the event counters but not the state flags, empties the outage log and drops the frame
// log's earlier streams.
void TksSim_ResetStats(void)
{
    TksStatsReset();
    TksOutageLogClear();
    TksFrameLogForgetEarlierStreams();
}

DWORD TksSim_GetCallLog(char* buffer, DWORD chars)
{
    return TksCallLogCopy(buffer, chars);
}

void TksSim_ClearCallLog(void)
{
    TksCallLogClear();
}

BOOL TksSim_GetFrame(LONG index, TksSimFrame* frame)
{
    return TksFrameLogGet(index, frame);
}

LONG TksSim_FrameCount(void)
{
    return TksFrameLogCount();
}

LONG TksSim_StreamCount(void)
{
    return TksFrameLogStreamCount();
}

LONG TksSim_StreamFrameCount(LONG stream)
{
    return TksFrameLogStreamFrameCount(stream);
}

BOOL TksSim_GetStreamFrame(LONG stream, LONG index, TksSimFrame* frame)
{
    return TksFrameLogGetStreamFrame(stream, index, frame);
}

BOOL TksSim_GetOutage(LONG index, TksSimOutage* outage)
{
    return TksOutageLogGet(index, outage);
}

BOOL TksSim_GetTrueFrame(DWORD sequence, TksSimTrueFrame* frame)
{
    // Only the stylus pose of the logged true poses is returned and the reference fields are
    // dropped. The result is FALSE for a null frame or for a sequence the truth log lacks.
    TksSimTruePoses poses;
    if (frame == nullptr || !TksTruthLogGet(sequence, &poses))
        return FALSE;
    frame->sequence = poses.sequence;
    for (int i = 0; i < 3; ++i) {
        frame->pos[i] = poses.stylusPos[i];
        frame->ori[i] = poses.stylusOri[i];
    }
    return TRUE;
}

BOOL TksSim_GetTruePoses(DWORD sequence, TksSimTruePoses* poses)
{
    return TksTruthLogGet(sequence, poses);
}

// Reads the little-endian word that the device thread writes first; for example, bytes 01 02 00 00
// give 513. The timestamp at bytes 4 to 7 is decoded the same way.
DWORD TksSim_FrameSequence(const unsigned char frame[36])
{
    return static_cast<DWORD>(frame[0]) | static_cast<DWORD>(frame[1]) << 8 |
           static_cast<DWORD>(frame[2]) << 16 | static_cast<DWORD>(frame[3]) << 24;
}

DWORD TksSim_FrameTimestampUs(const unsigned char frame[36])
{
    return TksSim_FrameSequence(frame + 4);
}

// Uses the same counter and conversion that stamp each frame, so it can be compared with frame
// timestamps.
DWORD TksSim_NowUs(void)
{
    return TksQpcToUs(TksQpcNow());
}

// Samples follow the scenario in force, so a first call may read the file that TKSSIM_SCENARIO
// names. Presses follow its pressEvery and pressFrames. A null path or a frame count of zero or
// less writes nothing.
BOOL TksSim_WriteDefaultPath(const wchar_t* path, int frames)
{
    if (path == nullptr || frames <= 0)
        return FALSE;
    TksSimScenario s;
    TksScenarioCurrent(&s);
    std::vector<TksSample> samples(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k)
        TksDefaultPathSample(k, s.pressEvery, s.pressFrames, &samples[static_cast<size_t>(k)]);
    return TksWriteMotionFile(path, samples) ? TRUE : FALSE;
}

}
