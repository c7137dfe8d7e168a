// The host application object as plug-ins see it; without a running host it
// answers with neutral values, so a plug-in also runs inside a bare test.
#include "CRhinoApp.h"

#include "HostServices.h"
#include "ObjectTable.h"

HWND CRhinoApp::MainWnd() const
{
    IHostServices* services = HostSdkInternal::Services();
    return services ? services->MainWnd() : nullptr;
}

void CRhinoApp::GetApplicationName(ON_wString& name) const
{
    IHostServices* services = HostSdkInternal::Services();
    name = services ? services->ApplicationName() : L"Host";
}

CRhinoApp& RhinoApp()
{
    static CRhinoApp app;
    return app;
}

int RhinoMessageBox(const wchar_t* text, const wchar_t* title, unsigned int type)
{
    if (IHostServices* services = HostSdkInternal::Services())
        return services->MessageBox(text, title, type);
    return MessageBoxW(nullptr, text, title, type);
}
