// The plug-in object: the one object through which the host drives the
// digitizer, from library load to library unload.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "CAutoReconnect.h"
#include "CPipeReader.h"
#include "CTKSdev.h"
#include "MenuHandle.h"
#include "rhinoSdk.h"

class CDigitize_VantorelPlugIn : public CRhinoDigitizerPlugIn,
                                 private IPipeReaderOwner,
                                 private IAutoReconnectOwner {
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

    // Vantorel_Options: the options dialog; a confirmed choice applies at
    // once, while the stream runs, and is kept in the profile from then on.
    enum OptionsResult { optionsChosen, optionsCancelled, optionsNotShown };
    OptionsResult EditOptions();

private:
    // The tests' probe build sees the fields by name.
    friend struct PlugInProbe;

    // Load steps, in the order OnLoadPlugIn runs them.
    bool ConnectTracker();
    bool LoadPlugInMenu();

    // The stream started on a connected tracker: the reader created
    // suspended, the tracker configured, the reader let go; on a failure the
    // reader is stopped again. Shows nothing to the user. With
    // applyHemisphere the plug-in's vector goes to the tracker; otherwise
    // the tracker's own is adopted.
    enum StartResult { streamStarted, noReader, trackerRefused };
    StartResult StartStream(bool applyHemisphere);
    // Why a start failed, in words for the user or a trace.
    std::wstring WhyNotStarted(StartResult result) const;
    bool ConfigureTracker(bool applyHemisphere);

    int EditHemisphere();

    // The profile's parts, each kept by its own file: the hemisphere vector,
    // and the options, whose entry exists once the user has made a choice.
    void LoadHemisphereProfile(const wchar_t* section, CRhinoProfileContext& profile);
    void SaveHemisphereProfile(const wchar_t* section, CRhinoProfileContext& profile);
    void LoadOptionsProfile(const wchar_t* section, CRhinoProfileContext& profile);
    void SaveOptionsProfile(const wchar_t* section, CRhinoProfileContext& profile);

    // Suspended; sets m_hPipeThread and m_dwPipeThreadId.
    bool CreatePipeThread();
    bool ReleasePipeThread();
    void LetGoOfTrackerIfReaderLives();

    // What the reader asks of its owner.
    bool KeepReading() const override { return m_bPipeThreadRunning != 0; }
    void OnReaderLeftLoop() override { m_bPipeThreadRunning = 0; }
    bool IsDigitizerEnabled() const override { return m_bDigitizerEnabled; }
    LONG FrameSize() const override { return m_nFrameSize; }
    SmoothingLevel Smoothing() const override { return static_cast<SmoothingLevel>(m_nSmoothing.load()); }
    LONG EnableCount() const override { return m_nEnableCount; }
    void SendFrameRay(const ON_3dRay& ray, unsigned int flags) override { SendRay(ray, flags); }
    void CountFrame() override;
    void OnReaderEnded() override { m_dwPipeThreadId = 0; }

    // What the automatic reconnect asks of the plug-in.
    bool IsAutoReconnectOn() const override { return m_bAutoReconnect != 0; }
    bool IsBusy() const override { return m_nBusy > 0; }
    bool IsStreamQuiet(DWORD quietMs) const override;
    bool IsTrackerGone() override;
    void LetGoOfLostTracker() override;
    bool TryToStartAgain(std::wstring& why) override;

    // Held while the plug-in is busy with the user or the host.
    class CBusy {
    public:
        explicit CBusy(CDigitize_VantorelPlugIn& plugIn) : m_count(plugIn.m_nBusy) { ++m_count; }
        ~CBusy() { --m_count; }
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        LONG& m_count;
    };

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

    // Beyond the fields above: the stylus smoothing the user chose (a
    // SmoothingLevel, Off unless the profile or the options dialog says
    // otherwise), whether a choice was made (in the profile or the dialog),
    // and the count of the host's enables, by which the reader knows to start
    // its smoothing afresh.
    std::atomic<LONG> m_nSmoothing;
    LONG m_bSmoothingChosen;
    std::atomic<LONG> m_nEnableCount;
    // The automatic reconnect, switched on by the user, and whether the
    // profile held that choice.
    LONG m_bAutoReconnect;
    LONG m_bAutoReconnectChosen;
    LONG m_nBusy;
    CAutoReconnect m_autoReconnect;

    // Owns the thread behind m_hPipeThread; the field is the view that
    // StopPipeThread waits on and clears.
    CPipeReader m_pipeReader;
};

// The one plug-in object of the library.
CDigitize_VantorelPlugIn& ThePlugIn();
