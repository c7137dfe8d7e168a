// The plug-in object: the one object through which the host drives the
// digitizer, from library load to library unload.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "CAutoReconnect.h"
#include "CTrackerStream.h"
#include "IRaySink.h"
#include "MenuHandle.h"
#include "rhinoSdk.h"

// The stream (device, reader, configuration, smoothing) is CTrackerStream's;
// the plug-in object keeps the host's interface, its commands, the profile
// and the dialogs, and asks the stream for the rest.
class CDigitize_VantorelPlugIn : public CRhinoDigitizerPlugIn,
                                 private IRaySink,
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
    // A changed reference sensor restarts the stream; optionsNotApplied when
    // that restart failed, with the choice kept all the same.
    enum OptionsResult { optionsChosen, optionsCancelled, optionsNotShown, optionsNotApplied };
    OptionsResult EditOptions();

private:
    // The tests' probe build sees the fields by name.
    friend struct PlugInProbe;

    // Load steps, in the order OnLoadPlugIn runs them.
    bool ConnectTracker();
    bool LoadPlugInMenu();

    // The stream started on a connected tracker with the plug-in's
    // hemisphere (CTrackerStream::Start). Shows nothing to the user but the
    // reference sensor's absence, when it was asked for: a message box, or
    // for the automatic reconnect a trace.
    CTrackerStream::StartResult StartStream(CTrackerStream::StartFor origin);

    int EditHemisphere();

    // The profile's parts, each kept by its own file: the hemisphere vector,
    // and the options, whose entry exists once the user has made a choice.
    void LoadHemisphereProfile(const wchar_t* section, CRhinoProfileContext& profile);
    void SaveHemisphereProfile(const wchar_t* section, CRhinoProfileContext& profile);
    void LoadOptionsProfile(const wchar_t* section, CRhinoProfileContext& profile);
    void SaveOptionsProfile(const wchar_t* section, CRhinoProfileContext& profile);

    // The end of the rays' chain: the host.
    void SendFrameRay(const ON_3dRay& ray, unsigned int flags, double) override
    {
        SendRay(ray, flags);
    }

    // What the automatic reconnect asks of the plug-in.
    bool IsAutoReconnectOn() const override { return m_bAutoReconnect != 0; }
    bool IsBusy() const override { return m_nBusy > 0; }
    bool IsStreamQuiet(DWORD quietMs) const override;
    DWORD MsSinceLastFrame() const override { return m_stream.MsSinceLastFrame(); }
    bool IsTrackerGone() override;
    void LetGoOfLostTracker() override;
    bool BeginDiscovery(std::wstring& why) override;
    DiscoveryAnswer PollDiscovery() override;
    bool StartAgain(std::wstring& why) override;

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

    // The device, the reader, the enabled flag, the frame size and factor
    // and the identification text are the stream's.
    CTrackerStream m_stream;
    float m_fHemisphere[3];
    LONG m_bHemisphereLoaded;
    ON_wString m_sVersion;
    std::wstring m_strHelpPath;
    CMenuHandle m_menu;

    // Beyond the fields above: whether the user chose a stylus smoothing (in
    // the profile or the dialog); the level itself is the stream's.
    LONG m_bSmoothingChosen;
    // The automatic reconnect, switched on by the user, and whether the
    // profile held that choice.
    LONG m_bAutoReconnect;
    LONG m_bAutoReconnectChosen;
    // Whether the profile or the dialog holds a choice of the reference
    // sensor; the choice itself is the stream's.
    LONG m_bReferenceSensorChosen;
    LONG m_nBusy;
    CAutoReconnect m_autoReconnect;
};

// The one plug-in object of the library.
CDigitize_VantorelPlugIn& ThePlugIn();
