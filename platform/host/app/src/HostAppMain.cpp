// HostApp.exe: runs one host session; see CHostSession.h for the options.
#include <stdio.h>

#include "CDigitizingSession.h"

int wmain(int argc, wchar_t** argv)
{
    CHostSessionArgs args;
    std::wstring error;
    if (!CHostSessionArgs::Parse(argc, argv, args, error)) {
        fwprintf(stderr, L"HostApp: %ls\n%ls", error.c_str(), CHostSessionArgs::Usage());
        return CHostSession::exitUsage;
    }
    CDigitizingSession session(args);
    return session.Run();
}
