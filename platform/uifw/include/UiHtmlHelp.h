// The HTML help viewer, loaded on first use.
#pragma once

#include <windows.h>

#ifndef HH_DISPLAY_TOPIC
#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_HELP_CONTEXT 0x000F
#endif

// Window of the viewer, or null when the viewer could not be loaded or shows
// nothing. Once loading failed, later calls do not try again.
HWND UiHtmlHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data);
