/*
 * Writes picked points to a text file, one point per line with six decimals. A path ending in .obj
 * gets an OBJ file of vertices and point elements; any other path gets plain x y z lines. Write
 * builds the whole text with Text first, then creates or overwrites the file in a single write.
 */
#include "CPointsFile.h"

#include <windows.h>

#include <cstdio>

#include "CHandle.h"
#include "SystemMessage.h"

bool CPointsFile::IsObj(const std::wstring& path)
{
    // The dot must follow the last slash, so "C:\a.obj\points" is not OBJ; the extension
    // comparison ignores case.
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return false;
    return _wcsicmp(path.c_str() + dot, L".obj") == 0;
}

// Six decimals: a micro-inch, finer than the tracker's single-precision frames.
std::string CPointsFile::Text(const std::vector<ON_3dPoint>& points, bool obj)
{
    std::string text;
    char line[128];
    if (obj)
        text += "# Picked points, inches\n";
    for (const ON_3dPoint& p : points) {
        snprintf(line, sizeof(line), obj ? "v %.6f %.6f %.6f\n" : "%.6f %.6f %.6f\n", p.x, p.y, p.z);
        text += line;
    }
    // Lone vertices are skipped by some importers; a point element each keeps them.
    for (size_t i = 1; obj && i <= points.size(); ++i) {
        snprintf(line, sizeof(line), "p %u\n", static_cast<unsigned>(i));
        text += line;
    }
    return text;
}

bool CPointsFile::Write(const std::wstring& path, const std::vector<ON_3dPoint>& points,
                        std::wstring& error)
{
    const std::string text = Text(points, IsObj(path));
    // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps other openers out while it
    // is written.
    CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = L"cannot create " + path + L": " + SystemMessage(GetLastError());
        return false;
    }
    DWORD written = 0;
    // A short write counts as a failure too.
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
        error = L"cannot write " + path + L": " + SystemMessage(GetLastError());
        return false;
    }
    return true;
}
