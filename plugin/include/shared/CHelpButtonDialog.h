// A modal dialog of the plug-in with OK, Cancel and Help: OK closes it only
// when the controls' values pass the data exchange, and Help opens the help
// file at the dialog's topic and leaves the dialog open. Cancel, Escape and
// the close box go through the base's standard command handling.
//
// T is the dialog class itself: it names its topic as T::kHelpContext and
// holds the help file's path in m_strHelpFile. The template adds no field.
#pragma once

#include "CRhinoDialog.h"
#include "UiHtmlHelp.h"
#include "resource.h"

template <class T>
class CHelpButtonDialog : public CRhinoDialog {
public:
    CHelpButtonDialog(UINT templateId, HWND parent) : CRhinoDialog(templateId, parent) {}

protected:
    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        EndDialog(IDOK);
    }
    UI_DECLARE_COMMAND_MAP();

private:
    // The viewer's answer does not matter: the dialog stays open either way.
    void OnHelp()
    {
        const T& dialog = static_cast<const T&>(*this);
        UiHtmlHelp(m_hWnd, dialog.m_strHelpFile.c_str(), HH_HELP_CONTEXT, T::kHelpContext);
    }
};

// Only Help needs an entry.
template <class T>
UI_BEGIN_COMMAND_MAP(CHelpButtonDialog<T>)
    UI_ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelp)
UI_END_COMMAND_MAP()
