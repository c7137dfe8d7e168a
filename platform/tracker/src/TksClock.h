// The device's clock: the performance counter, and its microseconds as the
// 32-bit timestamp of a frame.
#pragma once

#include <windows.h>

LONGLONG TksQpcNow();
LONGLONG TksQpcFrequency();
DWORD TksQpcToUs(LONGLONG qpc);
