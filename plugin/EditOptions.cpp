// The options: the dialog on the current settings, and the confirmed choice
// put into effect. The reader reads the smoothing level once per frame, so a
// new level applies from the next frame on; the stream is not touched.
#include "CDigitize_VantorelPlugIn.h"
#include "CDlgOptions.h"
#include "SmoothingChoice.h"
#include "UiResourceScope.h"

CDigitize_VantorelPlugIn::OptionsResult CDigitize_VantorelPlugIn::EditOptions()
{
    CUiResourceScope resources;
    CDlgOptions dialog(RhinoApp().MainWnd());
    dialog.m_nSmoothing = m_nSmoothing.load();
    dialog.m_strHelpFile = m_strHelpPath;
    const INT_PTR answer = dialog.DoModal();
    if (answer == -1)
        return optionsNotShown;
    if (answer != IDOK)
        return optionsCancelled;

    // With no button checked there is no choice to keep.
    SmoothingLevel level;
    if (SmoothingLevelFromNumber(dialog.m_nSmoothing, level)) {
        m_nSmoothing = static_cast<LONG>(level);
        m_bSmoothingChosen = 1;
    }
    return optionsChosen;
}
