// The host application as plug-ins see it.
#pragma once

#include <windows.h>

#include "ON_wString.h"

class HOSTSDK_API CRhinoApp {
public:
    // Top-level window of the host: parent of every dialog.
    HWND MainWnd() const;
    void GetApplicationName(ON_wString& name) const;
};

HOSTSDK_API CRhinoApp& RhinoApp();
HOSTSDK_API int RhinoMessageBox(const wchar_t* text, const wchar_t* title, unsigned int type);
