// The report of the tracker's driver and firmware files: one line per file
// that is present and has a version resource.
#pragma once

#include <string>
#include <vector>

// The seven files, in the order in which the report lists them.
extern const wchar_t* const g_pszDriverFiles[7];

// The folders the tracker's files install to, each ending with a separator,
// in the order in which they are searched. On 32-bit Windows the one
// "<system directory>\drivers\". On 64-bit Windows, where this 32-bit module
// runs under WoW64 and sees system32 redirected to the 32-bit system folder,
// the native drivers folder (by its "Sysnative" name) and then the 32-bit
// one, where a 32-bit installer's copies land.
std::vector<std::wstring> DriverDirectories();

// "name:\tproduct version (three numbers)\tlast-write time\r\n" for each file
// of the table that qualifies in the first of directories that holds it; the
// empty text when none qualifies.
std::wstring BuildDriverReport(const std::vector<std::wstring>& directories);
