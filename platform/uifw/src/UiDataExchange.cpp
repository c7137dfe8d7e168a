/*
 * Moves values between dialog controls and variables. Each function writes the variable into the
 * control, or, when SaveAndValidate is set, reads the control back into the variable. A control
 * that is not found leaves both untouched.
 */
#include "UiDataExchange.h"

#include <vector>

void UiDDX_Text(CUiDataExchange& dx, int id, std::wstring& value)
{
    HWND control = GetDlgItem(dx.Dialog(), id);
    if (!control)
        return;
    if (!dx.SaveAndValidate()) {
        SetWindowTextW(control, value.c_str());
        return;
    }
    int length = GetWindowTextLengthW(control);
    // One extra slot holds the terminator GetWindowTextW writes. A length of 0 gives a one-element
    // buffer and an empty value.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(control, buffer.data(), length + 1);
    value.assign(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

void UiDDX_Radio(CUiDataExchange& dx, int id, int& value)
{
    HWND first = GetDlgItem(dx.Dialog(), id);
    if (!first)
        return;
    // The group runs from the first button up to the next control that starts
    // a group, in the dialog's own (tab) order.
    int index = 0;
    // Reading starts from -1, so a group with no checked button reports -1.
    if (dx.SaveAndValidate())
        value = -1;
    // The index counts buttons from the first one, so the third button of the group reads and
    // writes as 2.
    for (HWND button = first; button; button = GetWindow(button, GW_HWNDNEXT), ++index) {
        if (button != first && (GetWindowLongW(button, GWL_STYLE) & WS_GROUP))
            break;
        if (dx.SaveAndValidate()) {
            if (SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void UiDDX_Check(CUiDataExchange& dx, int id, int& value)
{
    HWND control = GetDlgItem(dx.Dialog(), id);
    if (!control)
        return;
    if (dx.SaveAndValidate())
        value = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
    else
        SendMessageW(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}
