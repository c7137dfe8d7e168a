#include "CDlgHSimple.h"

#include "HelpFile.h"
#include "HemisphereChoice.h"
#include "UiHtmlHelp.h"
#include "resource.h"

CDlgHSimple::CDlgHSimple(HWND parent) : CRhinoDialog(IDD_HEMISPHERE, parent), m_nChoice(0)
{
}

CDlgHSimple::~CDlgHSimple() = default;

// OK and Cancel, Escape and the close box go through the base's standard
// command handling; only Help needs an entry.
UI_BEGIN_COMMAND_MAP(CDlgHSimple)
    UI_ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelp)
UI_END_COMMAND_MAP()

void CDlgHSimple::ChoiceFromHemisphere(float x, float y, float z)
{
    m_nChoice = ::ChoiceFromHemisphere(x, y, z);
}

void CDlgHSimple::HemisphereFromChoice(int choice, float& x, float& y, float& z)
{
    ::HemisphereFromChoice(choice, x, y, z);
}

// The radio group starts at "+ X" and runs in template order to "Track
// Hemisphere", so the button's index is the choice.
void CDlgHSimple::DoDataExchange(CUiDataExchange& dx)
{
    UiDDX_Radio(dx, IDC_HEMI_PLUS_X, m_nChoice);
}

void CDlgHSimple::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// The viewer's answer does not matter: the dialog stays open either way.
void CDlgHSimple::OnHelp()
{
    UiHtmlHelp(m_hWnd, m_strHelpFile.c_str(), HH_HELP_CONTEXT, kHelpContextHemisphere);
}
