// The options: the dialog on the current settings, and the confirmed choice
// put into effect. The smoothing stage reads its level once per ray, so a
// new level applies from the next frame on; the stream is not touched. The
// automatic reconnect starts or stops watching at once. The reference sensor
// changes what the tracker reports, so a change of it restarts the stream
// as the reconnect does, here on the host's thread, after the dialog and
// while the plug-in is busy, so that no other dialog or command meets it.
#include "CDigitize_VantorelPlugIn.h"
#include "CDlgOptions.h"
#include "QxDebug.h"
#include "SmoothingChoice.h"
#include "UiResourceScope.h"

CDigitize_VantorelPlugIn::OptionsResult CDigitize_VantorelPlugIn::EditOptions()
{
    CBusy busy(*this);
    CUiResourceScope resources;
    CDlgOptions dialog(RhinoApp().MainWnd());
    dialog.m_nSmoothing = static_cast<int>(m_stream.Smoothing());
    dialog.m_bAutoReconnect = m_bAutoReconnect ? TRUE : FALSE;
    dialog.m_bReferenceSensor = m_stream.ReferenceWanted() ? TRUE : FALSE;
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

    const bool reference = dialog.m_bReferenceSensor != FALSE;
    if (reference == m_stream.ReferenceWanted())
        return optionsChosen;
    m_bReferenceSensorChosen = 1;
    m_stream.SetReferenceWanted(reference);
    QxDebug::QXDOUT0("Options: reference sensor on station 2 turned %s; the stream restarts\r\n",
                     reference ? "on" : "off");
    return Reconnect() == reconnected ? optionsChosen : optionsNotApplied;
}
