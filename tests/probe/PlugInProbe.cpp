// Exports of the probe build only: the tests' window into the plug-in object.
#include "PlugInProbe.h"

#include <string.h>
#include <wchar.h>

#include "CDigitize_VantorelPlugIn.h"

// The plug-in object lets the probe, by name, see what the host does not.
struct PlugInProbe {
    // Copies the one plug-in object's stream and settings into state, field by field, for a test
    // to inspect.
    static void GetState(PlugInProbeState* state);
};

void PlugInProbe::GetState(PlugInProbeState* state)
{
    // The state is reset to zeros first, so every field not set below reads 0 and each copied
    // string keeps a terminating zero.
    const CDigitize_VantorelPlugIn& plugIn = ThePlugIn();
    *state = PlugInProbeState();
    const CTrackerStream& stream = plugIn.m_stream;
    state->hasTracker = stream.HasDevice();
    state->hasPipeThread = stream.PipeThread() != nullptr;
    state->pipeThreadId = stream.PipeThreadId();
    state->pipeThreadRunning = stream.PipeThreadRunning();
    state->frameSize = stream.FrameSize();
    memcpy(state->hemisphere, plugIn.m_fHemisphere, sizeof(state->hemisphere));
    state->hemisphereLoaded = plugIn.m_bHemisphereLoaded;
    state->hasWhoAmI = stream.WhoAmI() != nullptr;
    // whoAmI stays empty when the stream has none; hasWhoAmI tells that case apart from an empty
    // name.
    if (stream.WhoAmI())
        strncpy(state->whoAmI, stream.WhoAmI(), sizeof(state->whoAmI) - 1);
    // At most MAX_PATH - 1 wide characters are copied, so the last one keeps the zero from the
    // reset.
    wcsncpy(state->helpPath, plugIn.m_strHelpPath.c_str(), MAX_PATH - 1);
    state->frameDivisor = stream.FrameDivisor();
    state->frameCounter = stream.FrameCounter();
    state->digitizerEnabled = stream.IsDigitizerEnabled();
    state->hasMenu = plugIn.m_menu.IsValid();
    state->smoothing = static_cast<LONG>(stream.Smoothing());
    state->smoothingChosen = plugIn.m_bSmoothingChosen;
    state->autoReconnect = plugIn.m_bAutoReconnect;
    state->autoReconnectChosen = plugIn.m_bAutoReconnectChosen;
    state->referenceSensor = stream.ReferenceWanted() ? 1 : 0;
    state->referenceSensorChosen = plugIn.m_bReferenceSensorChosen;
    // referenceSensor gives what is wanted for the next start; this field is 1 only when the
    // stream reports the sensor in use.
    state->referenceInUse = stream.Reference() == ReferenceSensor::inUse ? 1 : 0;
}

// A C export, so a test can look it up by name; state must point to a whole PlugInProbeState.
extern "C" __declspec(dllexport) void Probe_GetState(PlugInProbeState* state)
{
    PlugInProbe::GetState(state);
}

extern "C" __declspec(dllexport) int Probe_StopPipeThread()
{
    // Hands back the plug-in's own result of stopping its pipe thread, as an int.
    return ThePlugIn().StopPipeThread();
}
