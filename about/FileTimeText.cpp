/*
 * Turns a UTC file time into local calendar fields, then into 64-bit runtime seconds, then back
 * into a local struct tm. That struct tm is formatted with the format string of the resources.
 */
#include "FileTimeText.h"

#include <time.h>
#include <wchar.h>

#include "UiStrings.h"
#include "aboutres.h"

namespace {

HRESULT CalendarSeconds(const FILETIME& utc, __time64_t& seconds)
{
    FILETIME local;
    if (!FileTimeToLocalFileTime(&utc, &local))
        return E_INVALIDARG;
    SYSTEMTIME fields;
    if (!FileTimeToSystemTime(&local, &fields))
        return E_INVALIDARG;

    // Here 1899 or earlier maps to second 0, which the later local conversion shows as the epoch
    // in local time.
    if (fields.wYear < 1900) {
        seconds = 0;
        return S_OK;
    }
    if (fields.wMonth < 1 || fields.wMonth > 12 || fields.wDay < 1 || fields.wDay > 31 ||
        fields.wHour > 23 || fields.wMinute > 59 || fields.wSecond > 59)
        return E_FAIL;

    struct tm broken = {};
    // For 7 March 2006 the fields give tm_year 106 and tm_mon 2.
    broken.tm_year = fields.wYear - 1900;
    broken.tm_mon = fields.wMonth - 1;
    broken.tm_mday = fields.wDay;
    broken.tm_hour = fields.wHour;
    broken.tm_min = fields.wMinute;
    broken.tm_sec = fields.wSecond;
    broken.tm_isdst = -1;  // the runtime decides on daylight saving
    seconds = _mktime64(&broken);
    if (seconds == -1)
        return E_INVALIDARG;
    return S_OK;
}

}  // namespace

HRESULT FormatFileTime(const FILETIME& utc, std::wstring& text)
{
    text.clear();
    __time64_t seconds = 0;
    HRESULT result = CalendarSeconds(utc, seconds);
    if (FAILED(result))
        return result;

    std::wstring format;
    if (!UiLoadString(IDS_FILE_TIME_FORMAT, format))
        return E_FAIL;

    struct tm local = {};
    // A failed conversion keeps S_OK with empty text.
    if (_localtime64_s(&local, &seconds) != 0)
        return S_OK;
    wchar_t buffer[128];
    const size_t length = wcsftime(buffer, 128, format.c_str(), &local);
    // wcsftime gives 0 when the text needs more than 127 characters, and the text then stays
    // empty.
    if (length != 0)
        text.assign(buffer, length);
    return S_OK;
}
