/*
 * Reads and writes recorded motion as text. Reading loads the file with TksReadTextFile and parses
 * each line that TksContentLines yields into a TksSample. The whole read fails on the first bad
 * line, naming its number, or when no frame is found, and the caller's vector changes only on
 * success. Writing formats every sample into one string, writes it with a single WriteFile, and
 * replaces any existing file.
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include "TksHandle.h"
#include "TksMotionFile.h"
#include "TksTextFile.h"

namespace {

bool ParseFrame(const char* p, TksSample* s)
{
    float* fields[6] = { &s->pos[0], &s->pos[1], &s->pos[2], &s->ori[0], &s->ori[1], &s->ori[2] };
    char* end = nullptr;
    // A line holds seven numbers: i 0 to 2 are the position, i 3 is sty, and i 4 to 6 fill
    // fields[3] to fields[5]. For example, "1 2 3 0 10 20 30" gives pos (1,2,3), sty 0 and ori
    // (10,20,30). errno is reset for each field, so an out-of-range number fails.
    for (int i = 0; i < 7; ++i) {
        errno = 0;
        if (i == 3) {
            long v = strtol(p, &end, 10);
            // sty must be followed by a blank, so "1.5", or a line that ends right after sty,
            // fails.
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
    // Trailing blanks and the '\r' of a CRLF line are allowed; anything else after the seventh
    // number fails.
    while (*p == ' ' || *p == '\t' || *p == '\r')
        ++p;
    return *p == '\0';
}

} // namespace

bool TksReadMotionFile(const wchar_t* path, std::vector<TksSample>* frames, std::wstring* error)
{
    std::string text;
    if (!TksReadTextFile(path, &text, error))
        return false;

    std::vector<TksSample> out;
    for (const TksTextLine& line : TksContentLines(text)) {
        TksSample s;
        if (!ParseFrame(line.text.c_str(), &s)) {
            *error = std::wstring(path) + L" line " + std::to_wstring(line.number) +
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

    // The header begins with '#', which marks it as a comment in this format.
    std::string text = "# x y z sty ox oy oz (inches, button, degrees)\n";
    char line[256];
    for (const TksSample& s : frames) {
        // %.9g keeps every float exact, so a replay reproduces the path bit for bit.
        snprintf(line, sizeof(line), "%.9g %.9g %.9g %d %.9g %.9g %.9g\n",
                 s.pos[0], s.pos[1], s.pos[2], s.sty, s.ori[0], s.ori[1], s.ori[2]);
        text += line;
    }
    DWORD written = 0;
    // Success requires every byte of the text to be written.
    return ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}
