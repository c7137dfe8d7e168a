/*
 * Sets up the simulated tracker for one measurement, starting from its default scenario and
 * clearing its statistics so counts start from zero.
 */
#include "BenchScenario.h"

#include "TksSim.h"

const wchar_t kBenchPipe[] = L"//./pipe/TKSPnOPipe";
const char kOurLibraries[] = "HostSdk.dll,ZeDezIRU.dll,TKSU.dll";

void UseBenchScenario(double framesPerSecond, int frames, unsigned long pipeBufferBytes)
{
    TksSimScenario scenario;
    TksSim_DefaultScenario(&scenario);
    scenario.framesPerSecond = framesPerSecond;
    scenario.pathFrames = frames;
    scenario.pressEvery = 0;
    // Room for every frame plus sixteen, so the frame log never fills.
    scenario.frameLogCapacity = frames + 16;
    if (pipeBufferBytes)
        scenario.pipeBufferBytes = pipeBufferBytes;
    TksSim_SetScenario(&scenario);
    TksSim_ResetStats();
}
