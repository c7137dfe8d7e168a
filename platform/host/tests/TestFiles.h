// Where the tests find the files built beside them.
#pragma once

#include <string>

// Full path of a file in the test program's own folder.
std::wstring BesideTests(const wchar_t* fileName);
