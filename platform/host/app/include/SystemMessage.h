// The system's text for an error code, without its trailing line break.
#pragma once

#include <windows.h>

#include <string>

std::wstring SystemMessage(DWORD error);
