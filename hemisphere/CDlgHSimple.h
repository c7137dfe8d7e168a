// The modal dialog in which the user picks the tracker's hemisphere: one of
// the six half-axes or hemisphere tracking. It knows nothing of the tracker;
// its caller turns the vector into a choice and back.
#pragma once

#include <string>

#include "CHelpButtonDialog.h"
#include "HelpFile.h"

class CDlgHSimple : public CHelpButtonDialog<CDlgHSimple> {
public:
    explicit CDlgHSimple(HWND parent);
    ~CDlgHSimple() override;

    void ChoiceFromHemisphere(float x, float y, float z);
    // Needs no dialog: the caller converts the choice after the dialog is gone.
    static void HemisphereFromChoice(int choice, float& x, float& y, float& z);

    int m_nChoice;               // 0 to 6, -1 when no button is checked
    std::wstring m_strHelpFile;  // path or bare name of the help file

    static constexpr DWORD kHelpContext = kHelpContextHemisphere;

protected:
    void DoDataExchange(CUiDataExchange& dx) override;
};
