// The hemisphere setting: the dialog on the current vector, and the choice
// applied to station 1 of the running tracker. The stream is not touched.
#include "CDigitize_VantorelPlugIn.h"
#include "CDlgHSimple.h"
#include "HemisphereChoice.h"
#include "QxTypes.h"
#include "TrackerErrorBox.h"
#include "UiResourceScope.h"

namespace {
const int kStation = 1;
}  // namespace

int CDigitize_VantorelPlugIn::EditHemisphere()
{
    // Without a device object the load failed and nothing can be applied.
    CTKSdev* const tracker = m_stream.Device();
    if (!tracker)
        return 0;
    CUiResourceScope resources;
    CDlgHSimple dialog(RhinoApp().MainWnd());
    dialog.ChoiceFromHemisphere(m_fHemisphere[0], m_fHemisphere[1], m_fHemisphere[2]);
    dialog.m_strHelpFile = m_strHelpPath;
    if (dialog.DoModal() != IDOK)
        return 1;

    // The new choice is kept whatever the tracker says: it is saved with the
    // profile and applied again at the next start.
    m_fHemisphere[0] = m_fHemisphere[1] = m_fHemisphere[2] = 0.0f;
    if (static_cast<unsigned int>(dialog.m_nChoice) <= static_cast<unsigned int>(kChoiceMinusZ))
        CDlgHSimple::HemisphereFromChoice(dialog.m_nChoice, m_fHemisphere[0], m_fHemisphere[1],
                                          m_fHemisphere[2]);

    const int applied = tracker->SetSHemisphere(kStation, m_fHemisphere);
    if (applied)
        return applied;
    // The library's code 0x20021001 is no failure for the user.
    if (tracker->GetLastResult() == QX_ERR_HEMISPHERE_PENDING)
        return 1;
    ShowTrackerError(L"Error setting Hemisphere: ", tracker->GetLastResultStr());
    return 0;
}
