// Host services that can hold the reader inside the host's ray hand-off, the
// way a host busy elsewhere would.
#pragma once

#include <windows.h>

#include "HostServices.h"
#include "UniqueHandle.h"

// Forwards every host service to inner unchanged, apart from OnRay, which can block or slow the
// calling reader thread.
class HoldingServices : public IHostServices {
public:
    // Both events are manual-reset; release starts signalled, so rays pass freely until Hold, and
    // held starts unsignalled.
    explicit HoldingServices(IHostServices& inner)
        : m_inner(inner),
          m_release(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
          m_held(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    void Hold()
    {
        // Held is cleared before release, so WaitHeld only succeeds for a ray that arrives after
        // this Hold.
        ResetEvent(m_held.Get());
        ResetEvent(m_release.Get());
    }
    void Release() { SetEvent(m_release.Get()); }
    bool WaitHeld() { return WaitForSingleObject(m_held.Get(), 5000) == WAIT_OBJECT_0; }
    // Every ray then takes this long to hand over: a slow host.
    void SetDelayMs(DWORD ms) { m_delayMs = ms; }

    HWND MainWnd() override { return m_inner.MainWnd(); }
    const wchar_t* ApplicationName() override { return m_inner.ApplicationName(); }
    bool PlugInFolder(const CRhinoPlugIn* p, wchar_t* b, DWORD n) override
    {
        return m_inner.PlugInFolder(p, b, n);
    }
    int InsertPlugInMenu(CRhinoPlugIn* p, HMENU m, int i) override
    {
        return m_inner.InsertPlugInMenu(p, m, i);
    }
    void RemovePlugInMenu(CRhinoPlugIn* p, HMENU m) override { m_inner.RemovePlugInMenu(p, m); }
    int MessageBox(const wchar_t* t, const wchar_t* c, unsigned int y) override
    {
        return m_inner.MessageBox(t, c, y);
    }
    void OnRay(CRhinoDigitizerPlugIn* p, const ON_3dRay& r, unsigned int f) override
    {
        // A zero-timeout poll: while release is unsignalled the ray signals held and blocks until
        // Release.
        if (WaitForSingleObject(m_release.Get(), 0) != WAIT_OBJECT_0) {
            SetEvent(m_held.Get());
            WaitForSingleObject(m_release.Get(), INFINITE);
        }
        if (m_delayMs)
            Sleep(m_delayMs);
        m_inner.OnRay(p, r, f);
    }

private:
    IHostServices& m_inner;
    CKernelHandle m_release;
    CKernelHandle m_held;
    // Set from the test thread and read on the reader thread inside OnRay.
    volatile DWORD m_delayMs = 0;
};
