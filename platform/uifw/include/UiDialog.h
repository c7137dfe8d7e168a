// Modal dialog from a template of the current resource module, with data
// exchange and a command map.
#pragma once

#include <windows.h>

#include "UiDataExchange.h"

class CUiDialog;

struct UiCommandEntry {
    UINT id;
    UINT code;  // notification code, BN_CLICKED for buttons
    void (CUiDialog::*handler)();
};

// The command map of a dialog class reads as a table:
//   UI_BEGIN_COMMAND_MAP(CDlgRetry)
//       UI_ON_BN_CLICKED(4, OnRetry)
//   UI_END_COMMAND_MAP()
#define UI_DECLARE_COMMAND_MAP() const UiCommandEntry* GetCommandMap() const override
#define UI_BEGIN_COMMAND_MAP(cls)                                  \
    const UiCommandEntry* cls::GetCommandMap() const               \
    {                                                              \
        typedef cls ThisClass;                                     \
        static const UiCommandEntry entries[] = {
#define UI_ON_BN_CLICKED(id, fn) \
    {(id), BN_CLICKED, static_cast<void (CUiDialog::*)()>(&ThisClass::fn)},
#define UI_END_COMMAND_MAP() \
    {0, 0, nullptr}          \
    }                        \
    ;                        \
    return entries;          \
    }

class CUiDialog {
public:
    CUiDialog(UINT templateId, HWND parent);
    virtual ~CUiDialog();

    // IDOK, IDCANCEL, another EndDialog result, or -1 when the dialog could
    // not be created.
    INT_PTR DoModal();

    HWND GetSafeHwnd() const { return m_hWnd; }
    UINT TemplateId() const { return m_nTemplateId; }

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CUiDataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    virtual const UiCommandEntry* GetCommandMap() const;
    // Messages other than initialisation and commands; return TRUE when handled.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    BOOL UpdateData(BOOL saveAndValidate);
    void EndDialog(INT_PTR result);

    HWND m_hWnd;

private:
    CUiDialog(const CUiDialog&) = delete;
    CUiDialog& operator=(const CUiDialog&) = delete;

    bool OnCommand(UINT id, UINT code);
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nTemplateId;
    HWND m_hParent;
};
