// Dialog data exchange: moves values between members and controls.
#pragma once

#include <windows.h>

#include <string>

class CUiDataExchange {
public:
    CUiDataExchange(HWND dialog, bool saveAndValidate)
        : m_hDialog(dialog), m_bSaveAndValidate(saveAndValidate) {}

    HWND Dialog() const { return m_hDialog; }
    // True: controls to members; false: members to controls.
    bool SaveAndValidate() const { return m_bSaveAndValidate; }

private:
    HWND m_hDialog;
    bool m_bSaveAndValidate;
};

void UiDDX_Text(CUiDataExchange& dx, int id, std::wstring& value);
// The index of the checked button of the group that starts with id, -1 when
// none is checked.
void UiDDX_Radio(CUiDataExchange& dx, int id, int& value);
// A check box: TRUE when checked, FALSE otherwise.
void UiDDX_Check(CUiDataExchange& dx, int id, int& value);
