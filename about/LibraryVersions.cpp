/*
 * Finds the host's install directory through two registry reads and takes the version of the first
 * file matching a pattern there.
 */
#include "LibraryVersions.h"

#include "FileVersionSearch.h"
#include "RegistryText.h"

const wchar_t kHostRegistryKey[] = L"Software\\McNeel\\Rhinoceros\\4.0";

std::wstring ReadHostInstallDirectory(HKEY root, const wchar_t* hostKey)
{
    const std::wstring mostRecent = ReadRegistryText(root, hostKey, L"MostRecent");
    if (mostRecent.empty())
        return std::wstring();
    // With MostRecent holding V, this reads Path under hostKey\V\Install.
    return ReadRegistryText(root, std::wstring(hostKey) + L"\\" + mostRecent + L"\\Install",
                            L"Path");
}

LibraryVersion ReadLibraryVersion(const wchar_t* pattern, const std::wstring& directory)
{
    LibraryVersion library;
    VersionDetails details;
    details.translation = L"040904B0";
    details.extraKey = L"SpecialBuild";
    std::wstring time;  // not shown for libraries
    if (!FindFileVersion(pattern, directory, details, time)) {
        // The failure text is the searched directory, so the user sees where the library was
        // looked for.
        library.version = directory;
        return library;
    }
    library.version = details.productVersion;
    library.specialBuild = details.specialBuild;
    return library;
}
