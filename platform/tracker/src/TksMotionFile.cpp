#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include "TksHandle.h"
#include "TksMotionFile.h"

namespace {

std::wstring SystemErrorText(DWORD code)
{
    wchar_t text[256] = L"";
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, text, 256, nullptr);
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' '))
        text[--n] = L'\0';
    std::wstring out = L"error " + std::to_wstring(code);
    if (n > 0)
        out += L" (" + std::wstring(text) + L")";
    return out;
}

bool ParseFrame(const char* p, TksSample* s)
{
    float* fields[6] = { &s->pos[0], &s->pos[1], &s->pos[2], &s->ori[0], &s->ori[1], &s->ori[2] };
    char* end = nullptr;
    for (int i = 0; i < 7; ++i) {
        errno = 0;
        if (i == 3) {
            long v = strtol(p, &end, 10);
            if (end == p || errno != 0 || (*end != ' ' && *end != '\t'))
                return false;
            s->sty = static_cast<int>(v);
        } else {
            double d = strtod(p, &end);
            if (end == p || errno != 0)
                return false;
            *fields[i < 3 ? i : i - 1] = static_cast<float>(d);
        }
        p = end;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r')
        ++p;
    return *p == '\0';
}

} // namespace

bool TksReadTextFile(const wchar_t* path, std::string* text, std::wstring* error)
{
    const std::wstring name = path != nullptr ? path : L"(null)";
    TksHandle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        *error = name + L": cannot open: " + SystemErrorText(::GetLastError());
        return false;
    }
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > 256 * 1024 * 1024) {
        *error = name + L": cannot read: too large or no size";
        return false;
    }
    text->assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (size.QuadPart > 0 &&
        (!::ReadFile(file.Get(), &(*text)[0], static_cast<DWORD>(size.QuadPart), &read, nullptr) ||
         read != size.QuadPart)) {
        *error = name + L": cannot read: " + SystemErrorText(::GetLastError());
        return false;
    }
    return true;
}

bool TksReadMotionFile(const wchar_t* path, std::vector<TksSample>* frames, std::wstring* error)
{
    std::string text;
    if (!TksReadTextFile(path, &text, error))
        return false;

    std::vector<TksSample> out;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;

        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;

        TksSample s;
        if (!ParseFrame(line.c_str(), &s)) {
            *error = std::wstring(path) + L" line " + std::to_wstring(lineNo) +
                     L": expected \"x y z sty ox oy oz\" (six numbers, sty an integer)";
            return false;
        }
        out.push_back(s);
    }
    if (out.empty()) {
        *error = std::wstring(path) + L": no frames";
        return false;
    }
    frames->swap(out);
    return true;
}

bool TksWriteMotionFile(const wchar_t* path, const std::vector<TksSample>& frames)
{
    TksHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return false;

    std::string text = "# x y z sty ox oy oz (inches, button, degrees)\n";
    char line[256];
    for (const TksSample& s : frames) {
        // %.9g keeps every float exact, so a replay reproduces the path bit for bit.
        snprintf(line, sizeof(line), "%.9g %.9g %.9g %d %.9g %.9g %.9g\n",
                 s.pos[0], s.pos[1], s.pos[2], s.sty, s.ori[0], s.ori[1], s.ori[2]);
        text += line;
    }
    DWORD written = 0;
    return ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}
