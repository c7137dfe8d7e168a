// What the probe build of the plug-in lets a test see of its one object.
#pragma once

#include <windows.h>

struct PlugInProbeState {
    int hasTracker;
    int hasPipeThread;
    DWORD pipeThreadId;
    LONG pipeThreadRunning;
    LONG frameSize;
    float hemisphere[3];
    LONG hemisphereLoaded;
    int hasWhoAmI;
    char whoAmI[256];
    wchar_t helpPath[MAX_PATH];
    LONG frameDivisor;
    LONG frameCounter;
    int digitizerEnabled;
    int hasMenu;
    LONG smoothing;        // a SmoothingLevel's value
    LONG smoothingChosen;
    LONG autoReconnect;
    LONG autoReconnectChosen;
    LONG referenceSensor;       // wanted for the next start
    LONG referenceSensorChosen;
    LONG referenceInUse;        // the last start took station 2
};

typedef void (*ProbeGetStateProc)(PlugInProbeState*);
typedef int (*ProbeStopPipeThreadProc)();
