// Exports of the probe build only: the tests' window into the plug-in object.
#include "PlugInProbe.h"

#include <string.h>
#include <wchar.h>

#include "CDigitize_VantorelPlugIn.h"

// The plug-in object lets the probe, by name, see what the host does not.
struct PlugInProbe {
    static void GetState(PlugInProbeState* state);
};

void PlugInProbe::GetState(PlugInProbeState* state)
{
    const CDigitize_VantorelPlugIn& plugIn = ThePlugIn();
    *state = PlugInProbeState();
    state->hasTracker = plugIn.m_pTracker != nullptr;
    state->hasPipeThread = plugIn.m_hPipeThread != nullptr;
    state->pipeThreadId = plugIn.m_dwPipeThreadId;
    state->pipeThreadRunning = plugIn.m_bPipeThreadRunning;
    state->frameSize = plugIn.m_nFrameSize;
    memcpy(state->hemisphere, plugIn.m_fHemisphere, sizeof(state->hemisphere));
    state->hemisphereLoaded = plugIn.m_bHemisphereLoaded;
    state->hasWhoAmI = plugIn.m_pszWhoAmI != nullptr;
    if (plugIn.m_pszWhoAmI)
        strncpy(state->whoAmI, plugIn.m_pszWhoAmI, sizeof(state->whoAmI) - 1);
    wcsncpy(state->helpPath, plugIn.m_strHelpPath.c_str(), MAX_PATH - 1);
    state->frameDivisor = plugIn.m_nFrameDivisor;
    state->frameCounter = plugIn.m_nFrameCounter;
    state->digitizerEnabled = plugIn.m_bDigitizerEnabled;
    state->hasMenu = plugIn.m_menu.IsValid();
    state->smoothing = plugIn.m_nSmoothing;
    state->smoothingChosen = plugIn.m_bSmoothingChosen;
    state->autoReconnect = plugIn.m_bAutoReconnect;
    state->autoReconnectChosen = plugIn.m_bAutoReconnectChosen;
}

extern "C" __declspec(dllexport) void Probe_GetState(PlugInProbeState* state)
{
    PlugInProbe::GetState(state);
}

extern "C" __declspec(dllexport) int Probe_StopPipeThread()
{
    return ThePlugIn().StopPipeThread();
}
