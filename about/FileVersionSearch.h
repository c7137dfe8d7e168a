// Finds a file by pattern and reads its version resource and last-write time.
#pragma once

#include <string>

#include "VersionReader.h"

// Looks for the first file that matches directory + pattern (no separator is
// put between them, so directory ends with one). True when one was found and
// has a version resource; details then hold its versions and timeText its
// last-write time, empty when that time cannot be shown. False leaves details
// untouched.
bool FindFileVersion(const wchar_t* pattern, const std::wstring& directory,
                     VersionDetails& details, std::wstring& timeText);
