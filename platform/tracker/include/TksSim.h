// Control of the simulated tracker behind TKSU.dll, for tests, the demo and
// the benchmark. A process chooses its scenario either in process with
// TksSim_SetScenario, or before the library loads with the environment
// variable TKSSIM_SCENARIO naming a scenario file (key = value lines, see
// README.md). Without either, the default scenario applies.
#pragma once

#include "QxTypes.h"

// Calls of CTKSdev that a scenario can make fail.
enum TksSimCall {
    TKSSIM_CALL_NONE = 0,
    TKSSIM_CALL_DiscoverCnx,
    TKSSIM_CALL_TrackerType,
    TKSSIM_CALL_GetFrameRate,
    TKSSIM_CALL_WhoAmI,
    TKSSIM_CALL_GetSHemisphere,
    TKSSIM_CALL_SetSHemisphere,
    TKSSIM_CALL_SetStationMap,
    TKSSIM_CALL_SetMetric,
    TKSSIM_CALL_SetSDataList,
    TKSSIM_CALL_SetSStylusMode,
    TKSSIM_CALL_StartPipeExport,
    TKSSIM_CALL_StartContPno,
    TKSSIM_CALL_StopContPno,
    TKSSIM_CALL_Disconnect,
    TKSSIM_CALL_Allocation,   // operator new of CTKSdev returns null
    TKSSIM_CALL_COUNT
};

enum { TKSSIM_STATIONS = 4 };

// The built-in motion when no motion file is given.
enum TksSimPath {
    TKSSIM_PATH_DEFAULT = 0,      // a loop over the desk
    TKSSIM_PATH_STILL,            // a stylus held still
    TKSSIM_PATH_LINE,             // a straight line at pathSpeed
    TKSSIM_PATH_COUNT
};

// How the second sensor (station 2, the reference fixed to the part) moves.
enum TksSimStation2Motion {
    TKSSIM_STATION2_STILL = 0,    // held at station2Pose
    TKSSIM_STATION2_TURN,         // turning about a vertical axis through station2TurnCenter
    TKSSIM_STATION2_FILE,         // its own recorded poses
    TKSSIM_STATION2_COUNT
};

// The frame in which the stylus's path is given.
enum TksSimStylusFrame {
    TKSSIM_STYLUS_IN_TRACKER = 0, // the tracker's own frame
    TKSSIM_STYLUS_IN_STATION2,    // station 2's frame: the path moves with the part
    TKSSIM_STYLUS_FRAME_COUNT
};

struct TksSimScenario {
    int present;                  // 0: no device answers discovery
    int absentDiscoveries;        // device answers only from discovery N+1 on
    int commType;                 // eQxCommType returned when found
    int trackerType;              // eQxTrackerType
    int frameRateCode;            // eQxFrameRate
    double framesPerSecond;       // rate of the device thread (default 120)
    char whoAmI[256];             // identification text
    float hemisphere[TKSSIM_STATIONS][3];  // per station, station 1 first
    int failCall;                 // TksSimCall that fails, or TKSSIM_CALL_NONE
    unsigned long failCode;       // GetLastResult after that failure
    wchar_t failText[256];        // GetLastResultStr after that failure
    wchar_t motionFile[MAX_PATH]; // recorded frame file; empty: default path
    int pathFrames;               // frames of the default path; 0: endless
    int pressEvery;               // default path: a press starts every N frames
    int pressFrames;              // default path: frames a press is held
    unsigned long pipeBufferBytes; // out buffer of the pipe
    int frameLogCapacity;         // frames kept for TksSim_GetFrame
    int shortFrame;               // sequence number of a frame written short; 0: none
    int shortFrameBytes;          // bytes of that frame (fewer than the frame's size)
    wchar_t exportPipeName[64];   // pipe the device really exports to; empty: the one asked for
    int failCallUse;              // failCall fails only on its Nth use (from 1); 0: on every use
    int slowCall;                 // TksSimCall that takes slowCallMs before it answers
    int slowCallMs;
    int loseDeviceAfterFrames;    // the device is lost after writing N frames of a stream; 0: never
    int deviceBackAfterMs;        // a lost device answers discovery again after M ms; 0: never
    int deviceLosses;             // the device is lost in its first N streams only; 0: in every one
    int stallAfterFrames;         // after N frames of a stream the writer stalls...
    int stallMs;                  // ...this long, then writes the frames it owes in a burst
    int splitFrame;               // sequence number of one frame written as two writes; 0: none
    int splitFrameBytes;          // bytes of its first write (fewer than the frame's size)
    int path;                     // TksSimPath of the built-in motion
    double pathSpeed;             // TKSSIM_PATH_LINE: inches per second
    double positionNoise;         // standard deviation of the sensor's noise, inches; 0: none
    double orientationNoise;      // the same for the orientation, degrees; 0: none
    unsigned long noiseSeed;      // each stream's noise starts from this seed
    int station2;                 // 1: the second sensor is connected; 0: it is not
    int station2Motion;           // TksSimStation2Motion
    float station2Pose[6];        // x y z (inches), azimuth elevation roll (degrees):
                                  // its pose when still, its first pose when turning
    float station2TurnCenter[3];  // a point of the vertical axis it turns about, inches
    double station2TurnRate;      // degrees per second about that axis, counterclockwise
                                  // seen from above
    wchar_t station2MotionFile[MAX_PATH]; // its recorded poses (TKSSIM_STATION2_FILE)
    int stylusRelativeTo;         // TksSimStylusFrame: the frame of the stylus's path
                                  // (the tracker's while station 2 is not connected)
};

// One frame as the device wrote it, with the moment of the write.
struct TksSimFrame {
    unsigned char bytes[64];      // the frame's first `size` bytes; the rest 0
    DWORD size;                   // 36 with station 1 only, 64 with station 2 too;
                                  // a frame written short on purpose keeps its whole size
    LONGLONG writtenQpc;          // QueryPerformanceCounter at the write
};

// Where the stylus really was for a frame, before the sensor's noise, in
// the frame's units.
struct TksSimTrueFrame {
    DWORD sequence;
    float pos[3];
    float ori[3];
};

// Where both sensors really were for a frame, before the noise, in the
// frame's units, with angles in the simulation's convention (README.md).
struct TksSimTruePoses {
    DWORD sequence;
    float stylusPos[3];           // station 1 in the tracker's frame
    float stylusOri[3];
    int hasReference;             // 1: station 2 is connected; else the rest is 0
    float referencePos[3];        // station 2 in the tracker's frame
    float referenceOri[3];
    float stylusInReferencePos[3];  // station 1 in station 2's frame: R2^T (p1 - p2)
    float stylusInReferenceOri[3];  // angles of R2^T R1
};

struct TksSimStats {
    LONG discoveries;
    LONG framesGenerated;         // frames the motion source produced
    LONG framesWritten;           // frames that went into the pipe whole
    LONG framesDroppedNoReader;   // no client had the pipe open
    LONG framesDroppedFull;       // the pipe had no room (reader too slow)
    LONG streaming;               // the device thread is writing
    LONG readerConnected;         // a client holds the pipe
    LONG framesWrittenShort;      // written on purpose with fewer bytes
    LONG framesSkipped;           // never produced: the device fell behind its rate
    LONG deviceLost;              // the device has gone since the last discovery
    LONG outages;                 // losses of the device kept for TksSim_GetOutage
    LONG lostInStream;            // the device went during the stream started last: set
                                  // at the loss, cleared only when a new stream starts,
                                  // so a device found again but not yet streaming shows
};

// One loss of the device, in QueryPerformanceCounter units like
// TksSimFrame::writtenQpc.
struct TksSimOutage {
    LONGLONG lostQpc;             // the device went: its pipe closed, its calls fail
    LONGLONG backQpc;             // discovery finds it again from here on: lostQpc plus
                                  // deviceBackAfterMs as it stood at the loss; 0: lost for good
    LONGLONG foundQpc;            // the first discovery that found it again; 0: none yet
};

extern "C" {
TKSU_API void TksSim_DefaultScenario(TksSimScenario* scenario);
TKSU_API void TksSim_SetScenario(const TksSimScenario* scenario);
TKSU_API void TksSim_GetScenario(TksSimScenario* scenario);
// Reads a scenario file over the defaults; false with a message on bad input.
TKSU_API BOOL TksSim_LoadScenarioFile(const wchar_t* path, TksSimScenario* scenario,
                                      wchar_t* error, DWORD errorChars);
TKSU_API void TksSim_GetStats(TksSimStats* stats);
// Also empties the outage record and forgets the streams before the
// current or last one.
TKSU_API void TksSim_ResetStats(void);
// The calls made on CTKSdev objects, one per line ("SetMetric(0)\n"), oldest
// first; returns the characters needed without the terminator.
TKSU_API DWORD TksSim_GetCallLog(char* buffer, DWORD chars);
TKSU_API void TksSim_ClearCallLog(void);
// Frames of the current or last stream, oldest first; false past the end.
TKSU_API BOOL TksSim_GetFrame(LONG index, TksSimFrame* frame);
TKSU_API LONG TksSim_FrameCount(void);
// The frames of every stream since the stats were last reset, and of the
// stream that was current or last at the reset: streams oldest first, the
// current or last one at TksSim_StreamCount() - 1. Each stream keeps up to
// the scenario's frameLogCapacity frames; false past the end.
TKSU_API LONG TksSim_StreamCount(void);
TKSU_API LONG TksSim_StreamFrameCount(LONG stream);
TKSU_API BOOL TksSim_GetStreamFrame(LONG stream, LONG index, TksSimFrame* frame);
// The device's losses since the stats were last reset, oldest first; false
// past the end. TksSimStats::outages counts them.
TKSU_API BOOL TksSim_GetOutage(LONG index, TksSimOutage* outage);
// The truth of a frame of the current or last stream by its sequence number,
// for every frame produced, written or not; false for one not kept.
TKSU_API BOOL TksSim_GetTrueFrame(DWORD sequence, TksSimTrueFrame* frame);
// Both sensors' truth of a frame, kept as TksSim_GetTrueFrame's.
TKSU_API BOOL TksSim_GetTruePoses(DWORD sequence, TksSimTruePoses* poses);
// Header fields of a frame: sequence number from 1, and microseconds of the
// performance counter at the write, modulo 2^32.
TKSU_API DWORD TksSim_FrameSequence(const unsigned char frame[36]);
TKSU_API DWORD TksSim_FrameTimestampUs(const unsigned char frame[36]);
TKSU_API DWORD TksSim_NowUs(void);
// Writes the default path as a frame file (text, one frame a line) that a
// scenario's motionFile can replay.
TKSU_API BOOL TksSim_WriteDefaultPath(const wchar_t* path, int frames);
}
