// The options: the dialog on the current settings, and the confirmed choice
// put into effect. The smoothing stage reads its level once per ray, so a
// new level applies from the next frame on; the stream is not touched. The
// automatic reconnect starts or stops watching at once.
#include "CDigitize_VantorelPlugIn.h"
#include "CDlgOptions.h"
#include "SmoothingChoice.h"
#include "UiResourceScope.h"

CDigitize_VantorelPlugIn::OptionsResult CDigitize_VantorelPlugIn::EditOptions()
{
    CBusy busy(*this);
    CUiResourceScope resources;
    CDlgOptions dialog(RhinoApp().MainWnd());
    dialog.m_nSmoothing = static_cast<int>(m_stream.Smoothing());
    dialog.m_bAutoReconnect = m_bAutoReconnect ? TRUE : FALSE;
    dialog.m_strHelpFile = m_strHelpPath;
    const INT_PTR answer = dialog.DoModal();
    if (answer == -1)
        return optionsNotShown;
    if (answer != IDOK)
        return optionsCancelled;

    // With no button checked there is no choice to keep.
    SmoothingLevel level;
    if (SmoothingLevelFromNumber(dialog.m_nSmoothing, level)) {
        m_stream.SetSmoothing(level);
        m_bSmoothingChosen = 1;
    }
    // The reconnect's entry is written once the user has set the box, not
    // merely confirmed the dialog: a user who leaves it off gains no entry.
    const LONG autoReconnect = dialog.m_bAutoReconnect ? 1 : 0;
    if (autoReconnect != m_bAutoReconnect)
        m_bAutoReconnectChosen = 1;
    m_bAutoReconnect = autoReconnect;
    m_autoReconnect.OptionChanged();
    return optionsChosen;
}
