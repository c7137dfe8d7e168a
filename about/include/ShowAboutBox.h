// Opens the About box over the host's window.
#pragma once

#include <windows.h>

// whoAmI: the tracker's identification text as its library gave it (narrow,
// in the ANSI code page); null when there is none. The caller makes the
// plug-in's resources current.
void ShowAboutBox(HWND parent, const char* whoAmI);
