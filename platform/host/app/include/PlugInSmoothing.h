// The stylus smoothing that a digitizer plug-in keeps in the host's profile:
// the entry "Smoothing" of its section, the level's whole number as a double
// (0 Off, 1 Light, 2 Medium, 3 Strong). The host shows the level in its
// view; with any level but Off the rays are no longer the tracker's frames
// bit for bit, so the host's accounting counts them by number.
#pragma once

#include "CRhinoProfileContext.h"

namespace PlugInSmoothing {

const int kOff = 0;
const int kStrongest = 3;

// The level in the section; Off for no entry or one that is no level, as
// the plug-in itself takes such an entry.
int LevelIn(const CRhinoProfileContext& profile, const wchar_t* section);
// "Off", "Light", "Medium" or "Strong".
const wchar_t* Name(int level);

}  // namespace PlugInSmoothing
