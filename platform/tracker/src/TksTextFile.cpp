/*
 * Reads a whole file into a byte string and splits it into the content lines of the simulated
 * tracker's text formats. TksReadTextFile opens the file for shared reading, refuses sizes over
 * 256 MiB, reads it in one call and, on failure, writes a message naming the path and the system
 * error. TksContentLines then walks that text by '\n', keeping each line's 1-based number while
 * dropping comments and lines left blank.
 */
#include "TksTextFile.h"

#include "TksHandle.h"

namespace {

std::wstring SystemErrorText(DWORD code)
{
    wchar_t text[256] = L"";
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, text, 256, nullptr);
    // FormatMessageW ends its text with a line break, so trailing CR, LF and spaces are trimmed to
    // keep the message on one line inside the parentheses; if it fails, n is 0 and only "error
    // <code>" is returned.
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' '))
        text[--n] = L'\0';
    std::wstring out = L"error " + std::to_wstring(code);
    if (n > 0)
        out += L" (" + std::wstring(text) + L")";
    return out;
}

} // namespace

bool TksReadTextFile(const wchar_t* path, std::string* text, std::wstring* error)
{
    // A null path still gives a name to put in messages, which then read "(null): ...".
    const std::wstring name = path != nullptr ? path : L"(null)";
    TksHandle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        *error = name + L": cannot open: " + SystemErrorText(::GetLastError());
        return false;
    }
    LARGE_INTEGER size;
    // The 256 MiB limit bounds the allocation and keeps the size within the DWORD that ReadFile
    // takes.
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > 256 * 1024 * 1024) {
        *error = name + L": cannot read: too large or no size";
        return false;
    }
    text->assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and succeeds with empty text; a read that returns fewer bytes
    // than the size counts as a failure.
    if (size.QuadPart > 0 &&
        (!::ReadFile(file.Get(), &(*text)[0], static_cast<DWORD>(size.QuadPart), &read, nullptr) ||
         read != size.QuadPart)) {
        *error = name + L": cannot read: " + SystemErrorText(::GetLastError());
        return false;
    }
    return true;
}

std::vector<TksTextLine> TksContentLines(const std::string& text)
{
    std::vector<TksTextLine> lines;
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        // A last line without '\n' runs to the end of the text, while a final '\n' leaves pos
        // equal to the size, so "a\n" gives one line, numbered 1, and no empty extra line.
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++number;

        // Everything from the first '#' on is dropped; a '\r' left by a CRLF ending stays in the
        // kept text and only counts as blank in the test below.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        lines.push_back(TksTextLine{number, line});
    }
    return lines;
}
