/*
 * Swaps the module state's resource handle for its module handle and puts the saved one back.
 * Without a state, construction changes nothing.
 */
#include "UiResourceScope.h"

CUiResourceScope::CUiResourceScope() : m_hPrevious(nullptr)
{
    CUiModuleState* state = CUiModuleState::Current();
    if (!state)
        return;
    m_hPrevious = state->ResourceHandle();
    state->SetResourceHandle(state->ModuleHandle());
}

CUiResourceScope::~CUiResourceScope()
{
    if (CUiModuleState* state = CUiModuleState::Current())
        state->SetResourceHandle(m_hPrevious);
}
