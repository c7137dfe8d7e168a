// The plug-in's menu in the host and its help.
#include "CDigitize_VantorelPlugIn.h"
#include "HelpFile.h"
#include "QxDebug.h"
#include "ShowAboutBox.h"
#include "UiHtmlHelp.h"
#include "UiModuleState.h"
#include "UiResourceScope.h"
#include "resource.h"

bool CDigitize_VantorelPlugIn::LoadPlugInMenu()
{
    CUiResourceScope resources;
    const HINSTANCE module = UiResourceModuleOr(PlugInInstance());
    // Attach destroys any menu held before, so a second load does not leave the first menu behind.
    m_menu.Attach(LoadMenuW(module, MAKEINTRESOURCEW(IDR_PLUGIN_MENU)));
    // LoadMenuW gives null when the resource is missing; nothing is then inserted into the host's
    // menu.
    if (!m_menu)
        return false;
    // The menu stays owned by m_menu whether or not the insertion succeeds.
    return InsertPlugInMenuToRhinoMenu(m_menu.Get(), 0) != 0;
}

int CDigitize_VantorelPlugIn::OnMenuCommand(WPARAM id)
{
    // Raises the busy count for the whole command, so the automatic reconnect starts nothing while
    // a dialog of this menu is open.
    CBusy busy(*this);
    CUiResourceScope resources;
    switch (id) {
    case IDM_HEMISPHERE:
        return EditHemisphere();
    case IDM_ABOUT:
        ShowAboutBox(RhinoApp().MainWnd(), m_stream.WhoAmI());
        return 0;
    }
    // Any id other than the two items falls through to 1.
    return 1;
}

int CDigitize_VantorelPlugIn::OnDisplayPlugInHelp(HWND window) const
{
    QxDebug::QXDOUT0("CDigitize_VantorelPlugIn::OnDisplayPlugInHelp()\r\n");
    ON_wString folder;
    // Without a plug-in folder no help path can be built, so the viewer is not opened and 0 is
    // returned.
    if (!GetPlugInFolder(folder) || folder.IsEmpty())
        return 0;
    const std::wstring path = AppendHelpFileName(folder);
    // The viewer's answer is not checked; 1 only means the call was made.
    UiHtmlHelp(window, path.c_str(), HH_DISPLAY_TOC, 0);
    return 1;
}
