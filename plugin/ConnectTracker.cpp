/*
 * Finds the tracker while the plug-in loads, and asks the user to retry for as long as none
 * answers.
 */
#include "CDigitize_VantorelPlugIn.h"
#include "CDlgRetry.h"
#include "HelpFile.h"
#include "UiResourceScope.h"
#include "UiStrings.h"
#include "resource.h"

bool CDigitize_VantorelPlugIn::ConnectTracker()
{
    // Without a device object there is nothing to discover; the load fails
    // as if the user had given up.
    CTKSdev* const tracker = m_stream.Device();
    if (!tracker)
        return false;

    // Keeps the library's resources current, so the message string and the dialog template both
    // load from them.
    CUiResourceScope resources;

    std::wstring message;
    UiLoadString(IDS_CONNECT_FAILED, message);

    ON_wString applicationName;
    RhinoApp().GetApplicationName(applicationName);
    ON_wString title;
    title.Format(L"%ls %ls", static_cast<const wchar_t*>(applicationName), L"Vantorel Digitizer");

    CDlgRetry dialog(RhinoApp().MainWnd());
    dialog.m_strTitle = static_cast<const wchar_t*>(title);
    dialog.m_strMessage = message;
    dialog.m_strHelpFile = m_strHelpPath;
    dialog.m_nHelpContext = kHelpContextConnection;

    // Each pass runs one discovery; any result other than QX_COMM_NONE_FOUND counts as connected.
    // Any dialog answer other than Retry, including Cancel or a dialog that failed to show, ends
    // the load.
    for (;;) {
        if (tracker->DiscoverCnx(1) != QX_COMM_NONE_FOUND)
            return true;
        if (dialog.DoModal() != IDC_RETRY)
            return false;
    }
}
