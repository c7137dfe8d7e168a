/*
 * Keeps one growing text record of calls, shared by the whole process and guarded by g_lock, so
 * any thread may append. Append formats each line on the stack and adds it with a newline; Copy
 * and Clear read or reset the record under the same lock.
 */
#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "TksCallLog.h"
#include "TksHandle.h"

namespace {
TksCriticalSection g_lock;
std::string g_log;
}

void TksCallLogAppend(const char* format, ...)
{
    // A line longer than 511 characters is cut short, because vsnprintf truncates and the last
    // byte is forced to a terminator.
    char line[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (n < 0)
        return;
    line[sizeof(line) - 1] = '\0';

    TksLock lock(g_lock);
    g_log += line;
    g_log += '\n';
}

// Returns the full length without a terminator, so a call with a null buffer learns the size to
// allocate. For example, a 10-character log copied with chars 4 gets 3 characters and a
// terminator, and the call returns 10.
DWORD TksCallLogCopy(char* buffer, DWORD chars)
{
    TksLock lock(g_lock);
    const DWORD needed = static_cast<DWORD>(g_log.size());
    if (buffer != nullptr && chars > 0) {
        const DWORD n = needed < chars - 1 ? needed : chars - 1;
        g_log.copy(buffer, n);
        buffer[n] = '\0';
    }
    return needed;
}

void TksCallLogClear()
{
    TksLock lock(g_lock);
    g_log.clear();
}
