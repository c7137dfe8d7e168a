// printf-style formatting into a string, for the benchmark's printed lines.
#pragma once

#include <stdarg.h>
#include <stdio.h>

#include <string>

inline std::string Text(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}
