// One trace line per call. The text is formatted on the stack so that a trace
// from the reader thread never touches the heap, and goes out with a single
// OutputDebugStringA so that lines of concurrent threads do not interleave.
#include <stdarg.h>
#include <stdio.h>

#include "QxDebug.h"

void QxDebug::QXDOUT0(const char* format, ...)
{
    if (format == nullptr)
        return;

    // The debug-output protocol carries at most 4096 bytes with the process id.
    char text[4000];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0)
        return;
    text[sizeof(text) - 1] = '\0';
    OutputDebugStringA(text);
}
