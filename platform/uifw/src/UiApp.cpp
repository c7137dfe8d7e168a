/*
 * Registers the application object with the current module state while it lives, so OnDllMain can
 * reach its InitInstance and ExitInstance.
 */
#include "UiApp.h"

#include "UiModuleState.h"

CUiApp::CUiApp()
{
    if (CUiModuleState* state = CUiModuleState::Current())
        state->SetApp(this);
}

CUiApp::~CUiApp()
{
    CUiModuleState* state = CUiModuleState::Current();
    if (state && state->App() == this)
        state->SetApp(nullptr);
}

BOOL CUiApp::InitInstance()
{
    return TRUE;
}

int CUiApp::ExitInstance()
{
    return 0;
}
