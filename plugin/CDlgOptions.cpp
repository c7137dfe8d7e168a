#include "CDlgOptions.h"

#include "resource.h"

CDlgOptions::CDlgOptions(HWND parent) : CHelpButtonDialog(IDD_OPTIONS, parent), m_nSmoothing(0), m_bAutoReconnect(FALSE), m_bReferenceSensor(FALSE)
{
}

CDlgOptions::~CDlgOptions() = default;

// The smoothing group runs in template order from "Off" to "Strong", the
// order of SmoothingLevel, so the button's index is the level.
void CDlgOptions::DoDataExchange(CUiDataExchange& dx)
{
    UiDDX_Radio(dx, IDC_SMOOTHING_OFF, m_nSmoothing);
    UiDDX_Check(dx, IDC_AUTO_RECONNECT, m_bAutoReconnect);
    UiDDX_Check(dx, IDC_REFERENCE_SENSOR, m_bReferenceSensor);
}
