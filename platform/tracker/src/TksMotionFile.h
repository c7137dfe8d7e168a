// Recorded frame files: text, one frame a line "x y z sty ox oy oz", '#'
// starts a comment.
#pragma once

#include <string>
#include <vector>

#include "TksMotionSource.h"

bool TksReadMotionFile(const wchar_t* path, std::vector<TksSample>* frames, std::wstring* error);
bool TksWriteMotionFile(const wchar_t* path, const std::vector<TksSample>& frames);
