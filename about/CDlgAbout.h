// The About box: the plug-in's build, the tracker libraries beside the host,
// and the device and driver reports.
#pragma once

#include <windows.h>

#include <string>

#include "CColorStatic.h"
#include "CRhinoDialog.h"
#include "GdiHandles.h"

class CDlgAbout : public CRhinoDialog {
public:
    explicit CDlgAbout(HWND parent);

    // The title control. DoDataExchange's loading pass sets it; it is null until then.
    HWND m_stcTitle;
    CColorStatic m_stcBanner;
    std::wstring m_strPlugInVersion;
    std::wstring m_strPlugInSpecialBuild;
    std::wstring m_strTrackerLibVersion;
    std::wstring m_strCmdLibVersion;
    std::wstring m_strTrackerLibSpecialBuild;
    std::wstring m_strCmdLibSpecialBuild;
    std::wstring m_strBuildDate;
    // Filled at each initialisation; empty when no driver file qualifies.
    std::wstring m_strDriverInfo;
    // Set by ShowAboutBox before DoModal; initialisation leaves it as it is.
    std::wstring m_strDeviceInfo;
    // Owns the bold title font for as long as the dialog lives, because the title control only
    // borrows it.
    CFontHandle m_fntTitle;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CUiDataExchange& dx) override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    UI_DECLARE_COMMAND_MAP();

private:
    void FillVersionTexts();
    void FillDriverReport();
    void ReadLibraryVersions();
    void SetBoldTitleFont();
    void OnDeviceInfo();
    void OnDriverInfo();
};
