// The simulated tracker's text files (scenarios, recorded frames): read
// whole, then taken line by line with '#' comments and blank lines removed.
#pragma once

#include <string>
#include <vector>

struct TksTextLine {
    int number;        // 1-based line number in the file
    std::string text;  // without its comment; never blank
};

bool TksReadTextFile(const wchar_t* path, std::string* text, std::wstring* error);
std::vector<TksTextLine> TksContentLines(const std::string& text);
