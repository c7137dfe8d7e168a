/*
 * Resolves a test file's name to a path through BesideProgram.
 */
#include "TestFiles.h"
#include "ProgramFolder.h"

#include <windows.h>

std::wstring BesideTests(const wchar_t* fileName)
{
    return BesideProgram(fileName);
}
