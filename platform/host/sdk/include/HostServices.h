// The host application's side of HostSdk.dll: what the SDK asks of the running
// host, and how the host finds the plug-ins and commands that libraries built.
// Plug-ins do not use this header.
#pragma once

#include <windows.h>

#include "CRhinoCommand.h"
#include "CRhinoDigitizerPlugIn.h"

class IHostServices {
public:
    virtual HWND MainWnd() = 0;
    virtual const wchar_t* ApplicationName() = 0;
    // Folder with trailing backslash into buffer; false when there is none.
    virtual bool PlugInFolder(const CRhinoPlugIn* plugIn, wchar_t* buffer, DWORD chars) = 0;
    virtual int InsertPlugInMenu(CRhinoPlugIn* plugIn, HMENU menuBar, int index) = 0;
    virtual void RemovePlugInMenu(CRhinoPlugIn* plugIn, HMENU popup) = 0;
    // Shows a message box owned by the main window; returns its result.
    virtual int MessageBox(const wchar_t* text, const wchar_t* title, unsigned int type) = 0;
    // Called on the plug-in's thread: must not block for long.
    virtual void OnRay(CRhinoDigitizerPlugIn* plugIn, const ON_3dRay& ray, unsigned int flags) = 0;

protected:
    ~IHostServices() = default;
};

extern "C" {
// Null restores the defaults (no window, folder from the module's path).
HOSTSDK_API void HostSdk_SetServices(IHostServices* services);
HOSTSDK_API IHostServices* HostSdk_Services(void);
}

// Live plug-in and command objects, by the module that holds them.
HOSTSDK_API CRhinoPlugIn* HostSdk_FindPlugIn(HMODULE module);
HOSTSDK_API int HostSdk_CommandCount();
HOSTSDK_API CRhinoCommand* HostSdk_CommandAt(int index);
