// The hemisphere setting, on the vector the plug-in object keeps: the user's
// choice in the dialog applied to the tracker, and the vector in the host's
// profile. The plug-in's members are thin calls into these.
#pragma once

#include <windows.h>

#include <string>

#include "CTrackerStream.h"
#include "rhinoSdk.h"

// The dialog on the current vector, and the confirmed choice applied to
// station 1 of the running tracker, and to station 2 when it is the
// reference sensor; the stream is not touched. The vector holds the new
// choice whatever the tracker says. 1 when the dialog was cancelled or
// closed; otherwise nonzero when the choice stands, 0 after a refusal shown
// to the user, or when there is no device to apply it to.
int EditHemisphereSetting(CTrackerStream& stream, const std::wstring& helpPath, float (&hemisphere)[3]);

// The vector's entries in the profile's section. A component whose entry is
// missing keeps its value; true when the first entry was there, so that a
// stored vector exists.
bool LoadHemisphereSetting(const wchar_t* section, CRhinoProfileContext& profile, float (&hemisphere)[3]);
void SaveHemisphereSetting(const wchar_t* section, CRhinoProfileContext& profile, const float (&hemisphere)[3]);
