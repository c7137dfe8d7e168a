// The versions of the tracker's two libraries beside the host.
#pragma once

#include <windows.h>

#include <string>

// Where the host keeps the name of its most recent version.
extern const wchar_t kHostRegistryKey[];

// The host's install directory as the registry stores it: the value "Path"
// of <hostKey>\<value "MostRecent" of hostKey>\Install under root. The empty
// text when either value cannot be read.
std::wstring ReadHostInstallDirectory(HKEY root, const wchar_t* hostKey);

struct LibraryVersion {
    std::wstring version;       // product version text, or the directory searched
    std::wstring specialBuild;  // empty when the library was not found
};

// The first file matching directory + pattern (no separator put between
// them). When none is found, or it has no version resource, version is the
// directory text, so the user sees where the library was looked for.
LibraryVersion ReadLibraryVersion(const wchar_t* pattern, const std::wstring& directory);
