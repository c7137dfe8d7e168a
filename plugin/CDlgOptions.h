// The modal dialog of the plug-in's options: the stylus smoothing, as one of
// four levels, the automatic reconnect and the reference sensor. It knows nothing of the reader;
// its caller hands it the current settings and takes the confirmed ones.
#pragma once

#include <string>

#include "CHelpButtonDialog.h"
#include "HelpFile.h"

class CDlgOptions : public CHelpButtonDialog<CDlgOptions> {
public:
    explicit CDlgOptions(HWND parent);
    ~CDlgOptions() override;

    int m_nSmoothing;            // a SmoothingLevel's value, -1 when no button is checked
    int m_bAutoReconnect;        // the check boxes
    int m_bReferenceSensor;
    std::wstring m_strHelpFile;  // path or bare name of the help file

    static constexpr DWORD kHelpContext = kHelpContextOptions;

protected:
    void DoDataExchange(CUiDataExchange& dx) override;
};
