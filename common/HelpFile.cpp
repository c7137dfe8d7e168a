#include "HelpFile.h"

const wchar_t kHelpFileName[] = L"Vantorel_Digitizer.chm";

// Appends the help file's name to the folder as given, and treats a null folder as empty.
std::wstring AppendHelpFileName(const wchar_t* folder)
{
    std::wstring path = folder ? folder : L"";
    path += kHelpFileName;
    return path;
}
