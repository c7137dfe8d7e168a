// The live plug-in and command objects of every loaded library. Objects
// register from their base constructors, which run under the loader lock:
// the table is a fixed array behind a slim lock that is held only for a few
// stores, so no registration ever waits for long or allocates.
#pragma once

#include <windows.h>

class CRhinoPlugIn;
class CRhinoCommand;
class IHostServices;

namespace HostSdkInternal {

void RegisterPlugIn(CRhinoPlugIn* plugIn);
void UnregisterPlugIn(CRhinoPlugIn* plugIn);
void RegisterCommand(CRhinoCommand* command);
void UnregisterCommand(CRhinoCommand* command);

// Module whose image holds the address; null for heap and stack objects.
HINSTANCE ModuleOfAddress(const void* address);

// The running host, or null when none has installed itself.
IHostServices* Services();

}  // namespace HostSdkInternal
