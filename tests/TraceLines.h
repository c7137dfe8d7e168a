// Counting captured lines by a part of their text: a trace that carries a
// value after a fixed text, a tracker call with its arguments, or a report
// whose figures come first.
#pragma once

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
