// Captured lines (traces, tracker calls, reports) counted by a part of their
// text: a trace that carries a value after a fixed text, a tracker call with
// its arguments, or a report whose figures come first; and a whole line
// looked for, or left out.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

inline int CountStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    int count = 0;
    for (const std::string& line : lines)
        count += line.compare(0, start.size(), start) == 0;
    return count;
}

inline int CountContaining(const std::vector<std::string>& lines, const std::string& text)
{
    int count = 0;
    for (const std::string& line : lines)
        count += line.find(text) != std::string::npos;
    return count;
}

// Whether a line is there, whole.
inline bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines but those equal to line, in their order.
inline std::vector<std::string> Without(std::vector<std::string> lines, const std::string& line)
{
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    return lines;
}
