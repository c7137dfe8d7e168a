#include "CDlgOptions.h"

#include "HelpFile.h"
#include "UiHtmlHelp.h"
#include "resource.h"

CDlgOptions::CDlgOptions(HWND parent) : CRhinoDialog(IDD_OPTIONS, parent), m_nSmoothing(0), m_bAutoReconnect(FALSE), m_bReferenceSensor(FALSE)
{
}

CDlgOptions::~CDlgOptions() = default;

// OK and Cancel, Escape and the close box go through the base's standard
// command handling; only Help needs an entry.
UI_BEGIN_COMMAND_MAP(CDlgOptions)
    UI_ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelp)
UI_END_COMMAND_MAP()

// The smoothing group runs in template order from "Off" to "Strong", the
// order of SmoothingLevel, so the button's index is the level.
void CDlgOptions::DoDataExchange(CUiDataExchange& dx)
{
    UiDDX_Radio(dx, IDC_SMOOTHING_OFF, m_nSmoothing);
    UiDDX_Check(dx, IDC_AUTO_RECONNECT, m_bAutoReconnect);
    UiDDX_Check(dx, IDC_REFERENCE_SENSOR, m_bReferenceSensor);
}

void CDlgOptions::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// The viewer's answer does not matter: the dialog stays open either way.
void CDlgOptions::OnHelp()
{
    UiHtmlHelp(m_hWnd, m_strHelpFile.c_str(), HH_HELP_CONTEXT, kHelpContextOptions);
}
