/*
 * Reads plug-in registrations from a registry key whose subkeys are named by UUID and hold Name,
 * FileName and LoadMode values. Read lists the subkeys in sorted order, and ReadOne turns each
 * into a CRegisteredPlugIn, checking the values and the file they name. A bad entry is still
 * returned, carrying the first problem found in problem. ReadText and ReadNumber tell an absent
 * value from one of the wrong type or one that cannot be read, and ValueProblem words those
 * states. A missing top key yields no registrations rather than an error.
 */
#include "CRegisteredPlugIns.h"

#include <wctype.h>

#include <algorithm>

#include "CRegKey.h"
#include "CRhinoPlugIn.h"
#include "SystemMessage.h"

namespace {

enum class ValueState { found, absent, wrongType, unreadable };

// A string value; REG_EXPAND_SZ is expanded when allowed.
ValueState ReadText(HKEY key, const wchar_t* name, bool allowExpand, std::wstring& text)
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    // This first call passes no buffer and only learns the size in bytes and the type.
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return ValueState::absent;
    if (status != ERROR_SUCCESS)
        return ValueState::unreadable;
    // A REG_EXPAND_SZ value is refused as wrongType unless allowExpand is set.
    if (type != REG_SZ && !(allowExpand && type == REG_EXPAND_SZ))
        return ValueState::wrongType;
    // Room for a terminator that the stored value may lack.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    // bytes is reset to the whole buffer, terminator slot included. If the value grew since the
    // first call, the second call fails and the value counts as unreadable.
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) != ERROR_SUCCESS)
        return ValueState::unreadable;
    // Forcing the last slot to a terminator makes text stop at the first null even if the stored
    // data had none.
    buffer.back() = L'\0';
    text = buffer.data();
    if (type == REG_EXPAND_SZ) {
        // Called without a buffer, it returns the size needed in characters, terminator included;
        // the second call must return exactly that count.
        DWORD chars = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
        std::vector<wchar_t> expanded(chars ? chars : 1, L'\0');
        if (!chars || ExpandEnvironmentStringsW(text.c_str(), expanded.data(), chars) != chars)
            return ValueState::unreadable;
        text = expanded.data();
    }
    return ValueState::found;
}

ValueState ReadNumber(HKEY key, const wchar_t* name, DWORD& number)
{
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    LSTATUS status =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return ValueState::absent;
    if (status == ERROR_MORE_DATA)
        return ValueState::wrongType;
    if (status != ERROR_SUCCESS)
        return ValueState::unreadable;
    // A REG_DWORD stored with fewer than four bytes is also refused.
    if (type != REG_DWORD || bytes != sizeof(value))
        return ValueState::wrongType;
    number = value;
    return ValueState::found;
}

// Words one value's state for the entry's problem, for example "its LoadMode value is not a number
// (REG_DWORD)"; found gives empty text.
std::wstring ValueProblem(ValueState state, const wchar_t* name, const wchar_t* kind)
{
    switch (state) {
    case ValueState::absent:     return std::wstring(L"it has no ") + name + L" value";
    case ValueState::wrongType:  return std::wstring(L"its ") + name + L" value is not " + kind;
    case ValueState::unreadable: return std::wstring(L"its ") + name + L" value cannot be read";
    case ValueState::found:      break;
    }
    return std::wstring();
}

// A drive letter and a backslash, or a UNC path.
bool IsFullPath(const std::wstring& path)
{
    // Accepts a letter, a colon and a backslash or slash, or a leading double backslash; relative
    // paths and "C:file" fail.
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' &&
        (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

std::wstring FileProblem(const std::wstring& path)
{
    // Checks only that the path names something that is not a folder; empty text means no problem.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return L"its file " + path + L" does not exist";
        return L"its file " + path + L" cannot be reached: " + SystemMessage(error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return L"its file " + path + L" is a folder";
    return std::wstring();
}

const wchar_t* RootName(HKEY root)
{
    if (root == HKEY_LOCAL_MACHINE)
        return L"HKEY_LOCAL_MACHINE";
    if (root == HKEY_CURRENT_USER)
        return L"HKEY_CURRENT_USER";
    return L"(registry)";
}

}  // namespace

const wchar_t CRegisteredPlugIns::kDefaultKey[] = L"Software\\HostStandIn\\Plug-ins";

bool CRegisteredPlugIn::LoadsAtStartUp() const
{
    return loadMode == CRhinoPlugIn::load_plugin_at_startup;
}

std::wstring CRegisteredPlugIn::Title() const
{
    // A name "Scan" gives "Scan " followed by the UUID; an empty name leaves the UUID alone.
    return name.empty() ? uuid : name + L" " + uuid;
}

CRegisteredPlugIns::CRegisteredPlugIns(HKEY root, const std::wstring& key)
    : m_root(root), m_key(key)
{
}

std::wstring CRegisteredPlugIns::Where() const
{
    return std::wstring(RootName(m_root)) + L"\\" + m_key;
}

bool CRegisteredPlugIns::Read(std::vector<CRegisteredPlugIn>& plugIns, std::wstring& error) const
{
    plugIns.clear();
    error.clear();
    CRegKey key;
    LSTATUS status = key.Open(m_root, m_key.c_str(), KEY_READ);
    // A missing key returns true with an empty list, and callers tell that case by the empty
    // vector.
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status != ERROR_SUCCESS) {
        error = L"Cannot read " + Where() + L": " + SystemMessage(status);
        return false;
    }

    std::vector<std::wstring> uuids;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];  // the longest key name the registry allows, and its terminator
        DWORD chars = 256;
        // chars is set again on each pass, and on return it holds the name's length without the
        // terminator.
        status = RegEnumKeyExW(key.Get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS) {
            error = L"Cannot list " + Where() + L": " + SystemMessage(status);
            return false;
        }
        uuids.push_back(std::wstring(name, chars));
    }
    // Sorting makes the order, and so which start-up plug-in LoadRegisteredPlugIn picks first,
    // independent of enumeration order.
    std::sort(uuids.begin(), uuids.end());
    for (const std::wstring& uuid : uuids)
        plugIns.push_back(ReadOne(key.Get(), uuid));
    return true;
}

CRegisteredPlugIn CRegisteredPlugIns::ReadOne(HKEY parent, const std::wstring& uuid) const
{
    CRegisteredPlugIn plugIn;
    plugIn.uuid = uuid;
    CRegKey key;
    LSTATUS status = key.Open(parent, uuid.c_str(), KEY_QUERY_VALUE);
    if (status != ERROR_SUCCESS) {
        plugIn.problem = L"its key cannot be read: " + SystemMessage(status);
        return plugIn;
    }

    // The first problem found is the one reported.
    std::vector<std::wstring> problems;
    const ValueState name = ReadText(key.Get(), L"Name", false, plugIn.name);
    if (name != ValueState::found)
        problems.push_back(ValueProblem(name, L"Name", L"text"));
    else if (plugIn.name.empty())
        problems.push_back(L"its Name value is empty");

    const ValueState file = ReadText(key.Get(), L"FileName", true, plugIn.fileName);
    if (file != ValueState::found)
        problems.push_back(ValueProblem(file, L"FileName", L"text"));
    else if (!IsFullPath(plugIn.fileName))
        problems.push_back(L"its FileName is not a full path: " + plugIn.fileName);
    else
        problems.push_back(FileProblem(plugIn.fileName));

    const ValueState mode = ReadNumber(key.Get(), L"LoadMode", plugIn.loadMode);
    // An absent LoadMode is allowed: ReadNumber then leaves loadMode as the struct initialised it.
    if (mode != ValueState::found && mode != ValueState::absent)
        problems.push_back(ValueProblem(mode, L"LoadMode", L"a number (REG_DWORD)"));

    // The first nonempty entry wins, so a Name problem hides a FileName one: an empty Name and a
    // missing file report only the Name.
    for (const std::wstring& problem : problems) {
        if (!problem.empty()) {
            plugIn.problem = problem;
            break;
        }
    }
    return plugIn;
}
