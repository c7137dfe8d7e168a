// A host with the probe build of the plug-in and the simulated tracker, for
// tests that drive the plug-in the way the host does.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CDebugMonitor.h"
#include "CHostApplication.h"
#include "CRhinoRegistryProfile.h"
#include "PlugInProbe.h"
#include "TksSim.h"

// Where the host keeps the plug-in's profile: under the plug-in's UUID, in
// the section of its name.
const wchar_t kPlugInKey[] = L"{6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}";
const wchar_t kProfileSection[] = L"Vantorel Digitizer";

class PlugInHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scenario of the simulated tracker for the next load.
    TksSimScenario& Scenario() { return m_scenario; }
    void ApplyScenario();

    bool Load();
    void Unload();
    CHostApplication& Host() { return *m_app; }

    PlugInProbeState ProbeState();
    int ProbeStopPipeThread();

    // The tracker calls made since the test began, one per entry.
    std::vector<std::string> TrackerCalls();
    // Trace lines captured so far (after a sync).
    std::vector<std::string> Traces();
    int TraceCount(const char* line);
    // Trace lines that begin with start, for those that carry a value.
    int TraceCountStartingWith(const char* start);
    int TraceCountContaining(const char* text);

    // Pumps until the predicate holds or the time is up.
    template <typename Predicate>
    bool PumpUntil(Predicate done, DWORD timeoutMs = 10000)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > timeoutMs)
                return false;
            m_app->PumpMessages(10);
        }
        return true;
    }

    TksSimStats TrackerStats();
    static std::wstring OutPath(const wchar_t* name);
    static const wchar_t* ProbeName() { return L"VantorelProbe.rhp"; }

    // The plug-in's profile under this test's profile root.
    CRhinoRegistryProfile Profile() const { return CRhinoRegistryProfile(m_profileRoot, kPlugInKey); }

    std::wstring m_profileRoot;
    std::wstring m_loadError;

private:
    void SettleTraces();

    TksSimScenario m_scenario;
    std::unique_ptr<CHostApplication> m_app;
    CDebugMonitor m_traces;
};
