// The host application: its main window with a menu bar, the services that
// HostSdk.dll forwards to, and the lifecycle of one loaded plug-in.
//
// Profile: the plug-in's values live under
//   HKCU\<profileRoot>\<plug-in UUID as {XXXXXXXX-...}>\<plug-in name>
// The key is the UUID, which never changes between versions of a plug-in;
// the section that the plug-in is given is its name.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CDebugMonitor.h"
#include "CHostDialogScript.h"
#include "CHostDigitizer.h"
#include "CHostOptions.h"
#include "CPlugInDeveloperInfo.h"
#include "CRhinoRegistryProfile.h"
#include "CSessionView.h"
#include "HostServices.h"
#include "IHostListener.h"

class CHostApplication : public IHostServices {
public:
    static const UINT kPickedPointsMessage = WM_APP + 1;
    static const UINT kFileExit = 0xE141;
    // The view follows the stylus at about 30 Hz: smooth to the eye, and the
    // UI thread samples the latest ray instead of touching every one.
    static const UINT_PTR kViewTimer = 1;
    static const UINT kViewRefreshMs = 33;

    explicit CHostApplication(const CHostOptions& options = CHostOptions());
    ~CHostApplication();
    CHostApplication(const CHostApplication&) = delete;
    CHostApplication& operator=(const CHostApplication&) = delete;

    // Makes the main window, hooks dialogs and installs the host services.
    bool Create(std::wstring& error);

    // One plug-in at a time. On failure error tells why and nothing stays
    // loaded; the message is also kept in LastError().
    bool LoadPlugIn(const wchar_t* path, std::wstring& error);
    void SetDigitizerEnabled(bool enable);
    bool IsDigitizerEnabled() const { return m_digitizerEnabled; }
    void UnloadPlugIn();

    // Runs a command of the loaded plug-in, found by its English or local
    // name (case ignored). False when there is no such command.
    bool RunCommand(const wchar_t* englishOrLocalName, int& result);
    int ShowPlugInHelp();
    // Routes a menu id inside the plug-in's pop-ups to OnMenuCommand; 0 when
    // the id is not the plug-in's.
    int PickMenuItem(UINT id);

    // Pumps messages for the given time, delivering picked points.
    void PumpMessages(DWORD milliseconds);
    void DeliverPickedPoints();
    // Takes the digitizer's latest ray into the view and repaints it when
    // the ray is new; the view's timer calls it too.
    void RefreshView();

    // Tests: the host then reports no plug-in folder.
    void SetReportNoPlugInFolder(bool none) { m_reportNoFolder = none; }
    // Tests: the host then refuses to insert plug-in menus.
    void SetRefuseMenus(bool refuse) { m_refuseMenus = refuse; }
    void SetListener(IHostListener* listener) { m_listener = listener; }

    bool IsPlugInLoaded() const { return m_plugIn != nullptr; }
    CRhinoPlugIn* PlugIn() const { return m_plugIn; }
    HMODULE PlugInModule() const { return m_module; }
    const std::wstring& PlugInName() const { return m_plugInName; }
    const std::wstring& ProfileKey() const { return m_profileKey; }
    const CPlugInDeveloperInfo& DeveloperInfo() const { return m_developer; }
    const std::wstring& LastError() const { return m_lastError; }
    // The folder that the host last told the loaded plug-in it lies in (the
    // plug-in keeps its help file there); empty when it has not asked.
    const std::wstring& FolderGiven() const { return m_folderGiven; }
    bool CloseRequested() const { return m_closeRequested; }

    HMENU MenuBar() const { return m_menuBar; }
    const std::vector<HMENU>& PlugInPopups() const { return m_plugInPopups; }

    const CHostOptions& Options() const { return m_options; }
    CHostDigitizer& Digitizer() { return m_digitizer; }
    CHostDialogScript& Dialogs() { return m_dialogs; }
    // Running only when the options ask for trace echo.
    CDebugMonitor& Traces() { return m_traces; }
    // What the main window shows of the session.
    const CSessionView& View() const { return m_view; }
    // The view's figure of the sensor that points are relative to.
    void ShowReference(const wchar_t* reference);
    // The stylus smoothing in effect in the loaded plug-in (PlugInSmoothing),
    // as of its load and its last command; and whether any level but Off
    // has been in effect since the load, when rays may differ from frames.
    int SmoothingLevel() const { return m_smoothingLevel; }
    bool RaysSmoothedSinceLoad() const { return m_raysSmoothed; }

    // IHostServices
    HWND MainWnd() override { return m_wnd; }
    const wchar_t* ApplicationName() override { return m_options.applicationName.c_str(); }
    bool PlugInFolder(const CRhinoPlugIn* plugIn, wchar_t* buffer, DWORD chars) override;
    int InsertPlugInMenu(CRhinoPlugIn* plugIn, HMENU menuBar, int index) override;
    void RemovePlugInMenu(CRhinoPlugIn* plugIn, HMENU popup) override;
    int MessageBox(const wchar_t* text, const wchar_t* title, unsigned int type) override;
    void OnRay(CRhinoDigitizerPlugIn* plugIn, const ON_3dRay& ray, unsigned int flags) override;

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(UINT id);
    void OnPaint();

    bool Fail(std::wstring& error, const std::wstring& message);
    void RemoveAllPlugInMenus();
    void FreePlugIn();
    void TakePlugInSmoothing();

    CHostOptions m_options;
    HWND m_wnd = nullptr;
    HMENU m_menuBar = nullptr;
    bool m_servicesInstalled = false;
    bool m_closeRequested = false;
    bool m_reportNoFolder = false;
    bool m_refuseMenus = false;
    IHostListener* m_listener = nullptr;

    CHostDigitizer m_digitizer;
    CHostDialogScript m_dialogs;
    CDebugMonitor m_traces;
    CSessionView m_view;

    HMODULE m_module = nullptr;
    CRhinoPlugIn* m_plugIn = nullptr;
    std::wstring m_plugInName;
    std::wstring m_profileKey;
    std::unique_ptr<CRhinoRegistryProfile> m_profile;
    CPlugInDeveloperInfo m_developer;
    std::vector<HMENU> m_plugInPopups;
    bool m_digitizerEnabled = false;
    int m_smoothingLevel = 0;
    bool m_raysSmoothed = false;
    std::wstring m_folderGiven;
    std::wstring m_lastError;
};
