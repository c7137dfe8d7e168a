// The host's dialog class: a modal dialog from a template of the current
// resource module, on the application framework's dialog. Plug-ins derive
// their dialogs from it so that they look and behave like the host's own.
#pragma once

#include <windows.h>

#include "UiDialog.h"

class CRhinoDialog : public CUiDialog {
public:
    CRhinoDialog(UINT templateId, HWND parent) : CUiDialog(templateId, parent) {}
    ~CRhinoDialog() override = default;
};
