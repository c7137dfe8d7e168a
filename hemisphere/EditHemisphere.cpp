// The hemisphere setting: the dialog on the current vector, and the choice
// applied to station 1 of the running tracker, and to station 2 when it is
// the reference sensor. The stream is not touched.
#include "HemisphereSetting.h"

#include "CDlgHSimple.h"
#include "HemisphereChoice.h"
#include "QxTypes.h"
#include "TrackerErrorBox.h"
#include "UiResourceScope.h"

namespace {
const int kStation = 1;
const int kReferenceStation = 2;

// The vector to one station; a refusal is shown, but for the library's code
// 0x20021001, which is no failure for the user. Nonzero when it stands.
int SendHemisphere(CTKSdev& tracker, int station, const float (&vector)[3])
{
    const int applied = tracker.SetSHemisphere(station, vector);
    if (applied)
        return applied;
    if (tracker.GetLastResult() == QX_ERR_HEMISPHERE_PENDING)
        return 1;
    ShowTrackerError(L"Error setting Hemisphere: ", tracker.GetLastResultStr());
    return 0;
}
}  // namespace

int EditHemisphereSetting(CTrackerStream& stream, const std::wstring& helpPath, float (&hemisphere)[3])
{
    // Without a device object the load failed and nothing can be applied.
    CTKSdev* const tracker = stream.Device();
    if (!tracker)
        return 0;
    CUiResourceScope resources;
    CDlgHSimple dialog(RhinoApp().MainWnd());
    dialog.ChoiceFromHemisphere(hemisphere[0], hemisphere[1], hemisphere[2]);
    dialog.m_strHelpFile = helpPath;
    if (dialog.DoModal() != IDOK)
        return 1;

    // The new choice is kept whatever the tracker says: it is saved with the
    // profile and applied again at the next start.
    hemisphere[0] = hemisphere[1] = hemisphere[2] = 0.0f;
    if (static_cast<unsigned int>(dialog.m_nChoice) <= static_cast<unsigned int>(kChoiceMinusZ))
        CDlgHSimple::HemisphereFromChoice(dialog.m_nChoice, hemisphere[0], hemisphere[1], hemisphere[2]);

    int applied = SendHemisphere(*tracker, kStation, hemisphere);
    // The reference sensor shares the stylus's hemisphere; station 1's
    // choice stands whatever station 2 says.
    if (applied && stream.Reference() == ReferenceSensor::inUse)
        applied = SendHemisphere(*tracker, kReferenceStation, hemisphere);
    return applied;
}
