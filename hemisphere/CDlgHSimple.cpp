#include "CDlgHSimple.h"

#include "HemisphereChoice.h"
#include "resource.h"

CDlgHSimple::CDlgHSimple(HWND parent) : CHelpButtonDialog(IDD_HEMISPHERE, parent), m_nChoice(0)
{
}

CDlgHSimple::~CDlgHSimple() = default;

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
