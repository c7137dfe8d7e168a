// The plug-in base: makes the object known to the host and forwards what the
// plug-in asks of the host to the running host, or answers for it.
#include "CRhinoPlugIn.h"

#include "HostServices.h"
#include "ObjectTable.h"

// The instance is the module whose image holds the object. Only a plug-in defined as a global or
// static in its library gets one; heap and stack objects get null. Registration runs here, before
// the derived part is constructed.
CRhinoPlugIn::CRhinoPlugIn() : m_hInstance(HostSdkInternal::ModuleOfAddress(this))
{
    HostSdkInternal::RegisterPlugIn(this);
}

CRhinoPlugIn::~CRhinoPlugIn() { HostSdkInternal::UnregisterPlugIn(this); }

const wchar_t* CRhinoPlugIn::LocalPlugInName() const { return PlugInName(); }

int CRhinoPlugIn::PlugInType() const { return utility_plugin; }

int CRhinoPlugIn::OnLoadPlugIn() { return 1; }

void CRhinoPlugIn::OnUnloadPlugIn() {}

void CRhinoPlugIn::LoadProfile(const wchar_t*, CRhinoProfileContext&) {}

void CRhinoPlugIn::SaveProfile(const wchar_t*, CRhinoProfileContext&) {}

int CRhinoPlugIn::PlugInLoadTime() { return load_plugin_when_needed; }

int CRhinoPlugIn::AddToPlugInHelpMenu() const { return 0; }

int CRhinoPlugIn::OnDisplayPlugInHelp(HWND) const { return 0; }

void CRhinoPlugIn::OnMenuPopupInit(HMENU, int) {}

int CRhinoPlugIn::OnMenuCommand(WPARAM) { return 0; }

HINSTANCE CRhinoPlugIn::PlugInInstance() const { return m_hInstance; }

// With a host installed, only the host answers, and its refusal returns 0. Without a host, the
// folder is the module's file path cut after its last backslash: C:\Plug\Scan.dll gives C:\Plug\.
int CRhinoPlugIn::GetPlugInFolder(ON_wString& folder) const
{
    wchar_t path[MAX_PATH];
    if (IHostServices* services = HostSdkInternal::Services()) {
        if (!services->PlugInFolder(this, path, MAX_PATH))
            return 0;
        folder = path;
        return 1;
    }

    if (!m_hInstance)
        return 0;
    DWORD chars = GetModuleFileNameW(m_hInstance, path, MAX_PATH);
    // A count equal to MAX_PATH means the path was truncated, so no folder is given.
    if (chars == 0 || chars >= MAX_PATH)
        return 0;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash)
        return 0;
    slash[1] = L'\0';
    folder = path;
    return 1;
}

// Without a host, inserting menus returns 0 and removing them does nothing.
int CRhinoPlugIn::InsertPlugInMenuToRhinoMenu(HMENU menuBar, int index)
{
    IHostServices* services = HostSdkInternal::Services();
    return services ? services->InsertPlugInMenu(this, menuBar, index) : 0;
}

void CRhinoPlugIn::RemovePlugInMenuFromRhino(HMENU popup)
{
    if (IHostServices* services = HostSdkInternal::Services())
        services->RemovePlugInMenu(this, popup);
}
