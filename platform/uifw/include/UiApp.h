// Application object of a library that uses the UI framework.
#pragma once

#include <windows.h>

class CUiApp {
public:
    CUiApp();
    virtual ~CUiApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

private:
    CUiApp(const CUiApp&) = delete;
    CUiApp& operator=(const CUiApp&) = delete;
};
