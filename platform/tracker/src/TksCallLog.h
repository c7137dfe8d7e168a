// Process-wide record of the calls made on CTKSdev objects, one line each.
#pragma once

#include <windows.h>

void TksCallLogAppend(const char* format, ...);
DWORD TksCallLogCopy(char* buffer, DWORD chars);
void TksCallLogClear();
