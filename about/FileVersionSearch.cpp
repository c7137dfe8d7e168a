#include "FileVersionSearch.h"

#include "FileTimeText.h"
#include "UniqueHandle.h"

bool FindFileVersion(const wchar_t* pattern, const std::wstring& directory,
                     VersionDetails& details, std::wstring& timeText)
{
    timeText.clear();
    const std::wstring search = directory + pattern;
    WIN32_FIND_DATAW found;
    CFindHandle find(FindFirstFileW(search.c_str(), &found));
    if (!find.IsValid())
        return false;

    // A time outside the runtime's calendar leaves the time text empty; the
    // version is still worth showing.
    FormatFileTime(found.ftLastWriteTime, timeText);

    const std::wstring path = directory + found.cFileName;
    return ReadFileVersion(details, path.c_str());
}
