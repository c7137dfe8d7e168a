// The date and time text of a file's last write, as the driver report shows it.
#pragma once

#include <windows.h>

#include <string>

// text = the local time of a UTC file time in the format of string 61451 of
// the current resource module, "03/07/06 09:05:30" for 7 March 2006,
// 09:05:30. Years before 1900 read as the zero time (1 January 1970 UTC).
// S_OK; E_INVALIDARG for a time the runtime's 64-bit calendar cannot hold;
// E_FAIL when the format string is missing. On failure text is empty: a
// time that cannot be shown must never take the rest of a report with it.
HRESULT FormatFileTime(const FILETIME& utc, std::wstring& text);
