// Tells the user that no tracker answered and offers Retry, Cancel and Help.
#pragma once

#include <string>

#include "UiDialog.h"

class CDlgRetry : public CUiDialog {
public:
    explicit CDlgRetry(HWND parent);

    std::wstring m_strMessage;
    std::wstring m_strTitle;
    std::wstring m_strHelpFile;
    int m_nHelpContext;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CUiDataExchange& dx) override;
    UI_DECLARE_COMMAND_MAP();

private:
    void OnRetry();
    void OnHelp();
};
