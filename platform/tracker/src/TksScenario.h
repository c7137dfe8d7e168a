// The process-wide scenario of the simulated device.
#pragma once

#include <string>

#include "TksSim.h"

void TksScenarioDefaults(TksSimScenario* scenario);
// The scenario in force. The first use reads the file that TKSSIM_SCENARIO
// names, unless a scenario was set before.
void TksScenarioCurrent(TksSimScenario* scenario);
void TksScenarioReplace(const TksSimScenario& scenario);
// Counts one discovery and returns how many there were since the scenario was
// set, this one included.
int TksScenarioCountDiscovery();
// Counts one use of a call and returns how many there were since the
// scenario was set, this one included.
int TksScenarioCountUse(int call);

bool TksScenarioLoadFile(const wchar_t* path, TksSimScenario* scenario, std::wstring* error);

const char* TksSimCallName(int call);
