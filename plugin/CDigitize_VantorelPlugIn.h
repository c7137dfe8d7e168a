// The plug-in object: the one object through which the host drives the
// digitizer, from library load to library unload.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "CPipeReader.h"
#include "CTKSdev.h"
#include "MenuHandle.h"
#include "rhinoSdk.h"

class CDigitize_VantorelPlugIn : public CRhinoDigitizerPlugIn {
public:
    CDigitize_VantorelPlugIn();
    ~CDigitize_VantorelPlugIn() override;

    GUID PlugInUuid() const override;
    const wchar_t* PlugInName() const override;
    const wchar_t* PlugInVersionText() const override;
    int OnLoadPlugIn() override;
    void OnUnloadPlugIn() override;
    void LoadProfile(const wchar_t* section, CRhinoProfileContext& profile) override;
    void SaveProfile(const wchar_t* section, CRhinoProfileContext& profile) override;
    int PlugInLoadTime() override;
    int AddToPlugInHelpMenu() const override;
    int OnDisplayPlugInHelp(HWND window) const override;
    void OnMenuPopupInit(HMENU menu, int index) override;
    int OnMenuCommand(WPARAM id) override;
    void SetDigitizerEnabled(bool enable) override;
    int UnitSystem() const override;
    double PointTolerance() const override;

    // 1 when the reader thread has ended, 0 otherwise.
    int StopPipeThread();

    // Vantorel_Reconnect: the tracker found and configured afresh, with a
    // new reader, while the plug-in stays loaded.
    enum ReconnectResult { reconnected, reconnectCancelled, reconnectFailed };
    ReconnectResult Reconnect();

private:
    // The reader thread's view of the object, and the tests' probe build.
    friend class CPipeReader;
    friend struct PlugInProbe;

    // Load steps, in the order OnLoadPlugIn runs them.
    bool ConnectTracker();
    bool ConfigureTracker() { return ConfigureTracker(m_bHemisphereLoaded != 0); }
    bool LoadPlugInMenu();

    // With applyHemisphere the plug-in's vector goes to the tracker;
    // otherwise the tracker's own is adopted.
    bool ConfigureTracker(bool applyHemisphere);

    int EditHemisphere();

    // Suspended, with the plug-in object as its parameter; sets
    // m_hPipeThread and m_dwPipeThreadId.
    bool CreatePipeThread();
    bool ReleasePipeThread();
    void EndUnreleasedPipeThread();
    void LetGoOfTrackerIfReaderLives();

    CTKSdev* m_pTracker;
    std::atomic<bool> m_bDigitizerEnabled;
    std::atomic<LONG> m_nFrameDivisor;
    std::atomic<LONG> m_nFrameCounter;
    HANDLE m_hPipeThread;
    std::atomic<DWORD> m_dwPipeThreadId;
    std::atomic<LONG> m_bPipeThreadRunning;
    std::atomic<LONG> m_nFrameSize;
    float m_fHemisphere[3];
    LONG m_bHemisphereLoaded;
    const char* m_pszWhoAmI;
    ON_wString m_sVersion;
    std::wstring m_strHelpPath;
    CMenuHandle m_menu;

    // Owns the thread behind m_hPipeThread and outlives the field's copy.
    CPipeReader m_pipeReader;
};

// The one plug-in object of the library.
CDigitize_VantorelPlugIn& ThePlugIn();
