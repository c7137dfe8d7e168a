/*
 * Retry ends the dialog with IDC_RETRY and Help opens the configured topic. The title and the
 * message come from fields set before DoModal.
 */
#include "CDlgRetry.h"

#include "UiHtmlHelp.h"
#include "resource.h"

CDlgRetry::CDlgRetry(HWND parent) : CUiDialog(IDD_RETRY, parent), m_nHelpContext(0)
{
}

UI_BEGIN_COMMAND_MAP(CDlgRetry)
    UI_ON_BN_CLICKED(IDC_RETRY, OnRetry)
    UI_ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelp)
UI_END_COMMAND_MAP()

BOOL CDlgRetry::OnInitDialog()
{
    CUiDialog::OnInitDialog();
    SetWindowTextW(m_hWnd, m_strTitle.c_str());
    return TRUE;
}

void CDlgRetry::DoDataExchange(CUiDataExchange& dx)
{
    UiDDX_Text(dx, IDC_RETRY_MESSAGE, m_strMessage);
}

void CDlgRetry::OnRetry()
{
    EndDialog(IDC_RETRY);
}

void CDlgRetry::OnHelp()
{
    if (m_nHelpContext == 0)
        return;
    // If the context topic does not open, the help file's default topic is shown instead. A zero
    // context shows nothing.
    if (!UiHtmlHelp(m_hWnd, m_strHelpFile.c_str(), HH_HELP_CONTEXT, m_nHelpContext))
        UiHtmlHelp(m_hWnd, m_strHelpFile.c_str(), HH_DISPLAY_TOPIC, 0);
}
