// Base of every plug-in. Constructing one makes it known to the host; the
// host then calls its virtual operations on its user-interface thread.
#pragma once

#include <windows.h>

#include "CRhinoProfileContext.h"
#include "ON_Object.h"
#include "ON_wString.h"

class HOSTSDK_API CRhinoPlugIn : public ON_Object {
public:
    enum plugin_type { utility_plugin = 1, file_import_plugin = 2, digitizer_plugin = 16 };
    enum plugin_load_time {
        load_plugin_disabled = 0,
        load_plugin_when_needed = 1,
        load_plugin_at_startup = 2,
    };

    CRhinoPlugIn();
    ~CRhinoPlugIn() override;

    virtual GUID PlugInUuid() const = 0;
    virtual const wchar_t* PlugInName() const = 0;
    virtual const wchar_t* LocalPlugInName() const;
    virtual const wchar_t* PlugInVersionText() const = 0;
    virtual int PlugInType() const;
    virtual int OnLoadPlugIn();
    virtual void OnUnloadPlugIn();
    virtual void LoadProfile(const wchar_t* section, CRhinoProfileContext& profile);
    virtual void SaveProfile(const wchar_t* section, CRhinoProfileContext& profile);
    virtual int PlugInLoadTime();
    virtual int AddToPlugInHelpMenu() const;
    virtual int OnDisplayPlugInHelp(HWND window) const;
    virtual void OnMenuPopupInit(HMENU menu, int index);
    virtual int OnMenuCommand(WPARAM id);

    // Module that holds this plug-in object.
    HINSTANCE PlugInInstance() const;
    // Folder of the plug-in's file with its trailing backslash; 0 when the
    // host cannot tell.
    int GetPlugInFolder(ON_wString& folder) const;
    // Adds the pop-ups of menuBar to the host's menu bar; 0 when refused.
    int InsertPlugInMenuToRhinoMenu(HMENU menuBar, int index);
    void RemovePlugInMenuFromRhino(HMENU popup);

private:
    HINSTANCE m_hInstance;
};
