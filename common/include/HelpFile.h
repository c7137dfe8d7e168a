// Where the plug-in's help file lives and which topics it has.
#pragma once

#include <string>

extern const wchar_t kHelpFileName[];   // "Vantorel_Digitizer.chm"

enum HelpContext {
    kHelpContextHemisphere = 1,
    kHelpContextConnection = 2,
    kHelpContextOptions = 3,
};

// The folder text exactly as the host gave it, with the file name appended;
// the host's folder already ends in a separator, so none is inserted.
std::wstring AppendHelpFileName(const wchar_t* folder);
