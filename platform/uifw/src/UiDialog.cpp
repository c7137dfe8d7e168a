/*
 * Runs a modal dialog from a template in the current resource module and routes its messages to
 * the owning CUiDialog object. DialogProc stores the object pointer with the window at
 * WM_INITDIALOG and looks it up for every later message. WM_COMMAND goes through the command map
 * first, then to the default OK and Cancel handling; other messages go to OnMessage. UpdateData
 * drives DoDataExchange and does nothing until the window exists.
 */
#include "UiDialog.h"

#include "UiModuleState.h"

CUiDialog::CUiDialog(UINT templateId, HWND parent)
    : m_hWnd(nullptr), m_nTemplateId(templateId), m_hParent(parent)
{
}

CUiDialog::~CUiDialog() = default;

INT_PTR CUiDialog::DoModal()
{
    // Without a module state, the template comes from the executable's own resources.
    const HINSTANCE resource = UiResourceModuleOr(GetModuleHandleW(nullptr));
    INT_PTR result = DialogBoxParamW(resource, MAKEINTRESOURCEW(m_nTemplateId), m_hParent,
                                     DialogProc, reinterpret_cast<LPARAM>(this));
    // Once the handle is cleared, UpdateData and EndDialog do nothing after the dialog has ended.
    m_hWnd = nullptr;
    return result;
}

BOOL CUiDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CUiDialog::DoDataExchange(CUiDataExchange&)
{
}

void CUiDialog::OnOK()
{
    // OK ends the dialog only after the controls were read back into the fields.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CUiDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

const UiCommandEntry* CUiDialog::GetCommandMap() const
{
    return nullptr;
}

INT_PTR CUiDialog::OnMessage(UINT, WPARAM, LPARAM, bool& handled)
{
    handled = false;
    return FALSE;
}

BOOL CUiDialog::UpdateData(BOOL saveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    CUiDataExchange dx(m_hWnd, saveAndValidate != FALSE);
    DoDataExchange(dx);
    return TRUE;
}

void CUiDialog::EndDialog(INT_PTR result)
{
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

bool CUiDialog::OnCommand(UINT id, UINT code)
{
    // The map ends at the first entry with no handler. A matching entry takes precedence over the
    // default OK and Cancel handling below.
    for (const UiCommandEntry* entry = GetCommandMap(); entry && entry->handler; ++entry) {
        if (entry->id == id && entry->code == code) {
            (this->*entry->handler)();
            return true;
        }
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:  // Cancel button, Escape and the close box alike
        OnCancel();
        return true;
    }
    return false;
}

INT_PTR CALLBACK CUiDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CUiDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CUiDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->m_hWnd = window;
        return self->OnInitDialog();
    }
    self = reinterpret_cast<CUiDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self)
        return FALSE;

    switch (message) {
    case WM_COMMAND:
        return self->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NCDESTROY:
        self->m_hWnd = nullptr;
        return FALSE;
    }
    bool handled = false;
    INT_PTR result = self->OnMessage(message, wParam, lParam, handled);
    return handled ? result : FALSE;
}
