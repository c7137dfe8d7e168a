/*
 * Runs the About box. At initialisation it gathers the plug-in's version, the two tracker
 * libraries' versions and the driver report into string members, which DoDataExchange moves into
 * the dialog's controls. The banner is bound in that exchange, loaded afterwards, and gets its
 * colour, drawing and palette messages through OnMessage.
 */
#include "CDlgAbout.h"

#include "CRhinoApp.h"
#include "DriverReport.h"
#include "LibraryVersions.h"
#include "UiModuleState.h"
#include "VersionReader.h"
#include "aboutres.h"

CDlgAbout::CDlgAbout(HWND parent) : CRhinoDialog(IDD_ABOUT, parent), m_stcTitle(nullptr)
{
}

UI_BEGIN_COMMAND_MAP(CDlgAbout)
    UI_ON_BN_CLICKED(IDC_ABOUT_DEVICE_INFO, OnDeviceInfo)
    UI_ON_BN_CLICKED(IDC_ABOUT_DRIVER_INFO, OnDriverInfo)
UI_END_COMMAND_MAP()

// Every text is read afresh at each opening: the box shows a snapshot of the
// installed files, never an earlier one.
BOOL CDlgAbout::OnInitDialog()
{
    FillVersionTexts();
    CUiDialog::OnInitDialog();  // the host dialog's own step is not wanted here
    // SetBoldTitleFont needs m_stcTitle, which only the loading pass of DoDataExchange sets; while
    // it is null the bold font is made but not applied.
    SetBoldTitleFont();
    m_stcBanner.LoadBannerBitmap();
    m_stcBanner.m_bCenter = true;
    return TRUE;
}

void CDlgAbout::DoDataExchange(CUiDataExchange& dx)
{
    // Control handles are taken only when loading into the controls, never on the saving pass.
    if (!dx.SaveAndValidate()) {
        m_stcTitle = GetDlgItem(dx.Dialog(), IDC_ABOUT_TITLE);
        m_stcBanner.Attach(GetDlgItem(dx.Dialog(), IDC_ABOUT_BANNER));
    }
    UiDDX_Text(dx, IDC_ABOUT_PLUGIN_VERSION, m_strPlugInVersion);
    UiDDX_Text(dx, IDC_ABOUT_PLUGIN_SPECIAL, m_strPlugInSpecialBuild);
    UiDDX_Text(dx, IDC_ABOUT_TRACKER_VERSION, m_strTrackerLibVersion);
    UiDDX_Text(dx, IDC_ABOUT_CMD_VERSION, m_strCmdLibVersion);
    UiDDX_Text(dx, IDC_ABOUT_TRACKER_SPECIAL, m_strTrackerLibSpecialBuild);
    UiDDX_Text(dx, IDC_ABOUT_CMD_SPECIAL, m_strCmdLibSpecialBuild);
    UiDDX_Text(dx, IDC_ABOUT_BUILD_DATE, m_strBuildDate);
}

// The banner's colour and drawing requests come to the dialog; they are
// handed back to the banner, as are the palette messages of the window.
INT_PTR CDlgAbout::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    HWND banner = m_stcBanner.GetSafeHwnd();
    switch (message) {
    case WM_CTLCOLORSTATIC:
        // The brush is returned as the message result itself, as a dialog procedure does for
        // WM_CTLCOLOR messages; other statics keep the default colours.
        if (!banner || reinterpret_cast<HWND>(lParam) != banner)
            return FALSE;
        handled = true;
        return reinterpret_cast<INT_PTR>(
            m_stcBanner.CtlColor(reinterpret_cast<HDC>(wParam), CTLCOLOR_STATIC));
    case WM_DRAWITEM:
        if (wParam != IDC_ABOUT_BANNER)
            return FALSE;
        handled = true;
        m_stcBanner.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_QUERYNEWPALETTE:
        handled = true;
        // A dialog procedure returns this message's answer through DWLP_MSGRESULT: TRUE here only
        // marks it handled, while the banner's answer says whether it realized a palette.
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, m_stcBanner.OnQueryNewPalette());
        return TRUE;
    case WM_PALETTECHANGED:
        handled = true;
        // wParam names the window that changed the palette; the banner ignores a change of its
        // own.
        m_stcBanner.OnPaletteChanged(reinterpret_cast<HWND>(wParam));
        return TRUE;
    }
    return FALSE;
}

void CDlgAbout::FillVersionTexts()
{
    FillDriverReport();
    ReadLibraryVersions();

    const VersionDetails own = ReadPlugInVersion(UiModuleOr(nullptr));
    m_strPlugInVersion = own.productVersion;
    m_strPlugInSpecialBuild = own.specialBuild;
    m_strBuildDate = own.buildDateTime;
}

void CDlgAbout::FillDriverReport()
{
    // The folders searched depend on whether the process runs under WoW64; an empty report is
    // shown by OnDriverInfo as it is.
    m_strDriverInfo = ::BuildDriverReport(DriverDirectories());
}

void CDlgAbout::ReadLibraryVersions()
{
    // When no install directory is recorded, the patterns are searched with no folder before them,
    // and each version text is that empty directory.
    const std::wstring installDirectory =
        ReadHostInstallDirectory(HKEY_LOCAL_MACHINE, kHostRegistryKey);
    const LibraryVersion tracker = ReadLibraryVersion(L"TKS*.dll", installDirectory);
    const LibraryVersion commands = ReadLibraryVersion(L"ZeDezIR*.dll", installDirectory);
    m_strTrackerLibVersion = tracker.version;
    m_strTrackerLibSpecialBuild = tracker.specialBuild;
    m_strCmdLibVersion = commands.version;
    m_strCmdLibSpecialBuild = commands.specialBuild;
}

// Only the weight changes: the title keeps the dialog font's face and size.
void CDlgAbout::SetBoldTitleFont()
{
    // WM_GETFONT gives null for a dialog in the system font; the title then keeps its font.
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONTW description = {};
    if (!dialogFont || GetObjectW(dialogFont, sizeof(description), &description) == 0)
        return;
    description.lfWeight = FW_BOLD;
    // The font stays in m_fntTitle because WM_SETFONT only lends it to the control.
    m_fntTitle.Attach(CreateFontIndirectW(&description));
    if (!m_fntTitle || !m_stcTitle)
        return;
    SendMessageW(m_stcTitle, WM_SETFONT, reinterpret_cast<WPARAM>(m_fntTitle.Get()), TRUE);
}

void CDlgAbout::OnDeviceInfo()
{
    // ShowAboutBox fills this text before DoModal; it is empty when no identification text was
    // given.
    RhinoMessageBox(m_strDeviceInfo.c_str(), L"Vantorel Device Info", 0);
}

void CDlgAbout::OnDriverInfo()
{
    RhinoMessageBox(m_strDriverInfo.c_str(), L"Vantorel Driver Info", 0);
}
