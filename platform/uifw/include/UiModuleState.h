// Per-library state of the UI framework: which module the library is, which
// module resources are currently loaded from, and the library's application
// object. Each library that links the framework defines one instance, before
// any other static object that uses the framework.
#pragma once

#include <windows.h>

class CUiApp;

class CUiModuleState {
public:
    CUiModuleState();
    ~CUiModuleState();

    // The one state of this library; null before construction or after destruction.
    static CUiModuleState* Current();

    HINSTANCE ModuleHandle() const { return m_hModule; }
    // Resources come from the process's main module until a call switches
    // to the library's own (CUiResourceScope).
    HINSTANCE ResourceHandle() const { return m_hResource; }
    void SetResourceHandle(HINSTANCE resource) { m_hResource = resource; }

    CUiApp* App() const { return m_pApp; }
    void SetApp(CUiApp* app) { m_pApp = app; }

    // Forwarded from the library's DllMain: runs the application object's
    // InitInstance on attach and ExitInstance on detach.
    BOOL OnDllMain(DWORD reason);

private:
    CUiModuleState(const CUiModuleState&) = delete;
    CUiModuleState& operator=(const CUiModuleState&) = delete;

    HINSTANCE m_hModule;
    HINSTANCE m_hResource;
    CUiApp* m_pApp;
};

// The module resources come from now, or fallback when the library has no
// framework state (before its construction or after its destruction).
HINSTANCE UiResourceModuleOr(HINSTANCE fallback);
// The library's own module, or fallback when it has no framework state.
HINSTANCE UiModuleOr(HINSTANCE fallback);
