#include "UiModuleState.h"

#include "UiApp.h"

// The image base of the module this code is linked into: known before any
// DllMain runs, so static objects can find their own resources.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
CUiModuleState* g_pModuleState = nullptr;
}

CUiModuleState::CUiModuleState()
    : m_hModule(reinterpret_cast<HINSTANCE>(&__ImageBase)),
      m_hResource(GetModuleHandleW(nullptr)),
      m_pApp(nullptr)
{
    g_pModuleState = this;
}

CUiModuleState::~CUiModuleState()
{
    if (g_pModuleState == this)
        g_pModuleState = nullptr;
}

CUiModuleState* CUiModuleState::Current()
{
    return g_pModuleState;
}

BOOL CUiModuleState::OnDllMain(DWORD reason)
{
    if (!m_pApp)
        return TRUE;
    if (reason == DLL_PROCESS_ATTACH)
        return m_pApp->InitInstance();
    if (reason == DLL_PROCESS_DETACH)
        m_pApp->ExitInstance();
    return TRUE;
}

HINSTANCE UiResourceModuleOr(HINSTANCE fallback)
{
    const CUiModuleState* state = CUiModuleState::Current();
    return state ? state->ResourceHandle() : fallback;
}

HINSTANCE UiModuleOr(HINSTANCE fallback)
{
    const CUiModuleState* state = CUiModuleState::Current();
    return state ? state->ModuleHandle() : fallback;
}
