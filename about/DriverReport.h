// The report of the tracker's driver and firmware files: one line per file
// that is present and has a version resource.
#pragma once

#include <string>

// The seven files, in the order in which the report lists them.
extern const wchar_t* const g_pszDriverFiles[7];

// "<system directory>\drivers\", the folder the tracker's files install to.
std::wstring DriverDirectory();

// "name:\tproduct version (three numbers)\tlast-write time\r\n" for each file
// of the table found in directory (which ends with a separator); the empty
// text when none qualifies.
std::wstring BuildDriverReport(const std::wstring& directory);
