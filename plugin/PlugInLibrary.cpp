// The library's static objects, in the order they must be built: the
// framework's state first (the others use it), the plug-in, its commands,
// and the application object. They are destroyed in the reverse order.
#include "CCommand_Hemisphere.h"
#include "CCommand_Options.h"
#include "CCommand_Reconnect.h"
#include "CDigitize_VantorelApp.h"
#include "CDigitize_VantorelPlugIn.h"
#include "UiModuleState.h"

namespace {
CUiModuleState theModuleState;
CDigitize_VantorelPlugIn thePlugIn;
CCommand_Hemisphere theHemisphereCommand;
CCommand_Reconnect theReconnectCommand;
CCommand_Options theOptionsCommand;
CDigitize_VantorelApp theApp;
}  // namespace

CDigitize_VantorelPlugIn& ThePlugIn()
{
    return thePlugIn;
}

// Static objects are built before this runs and destroyed after it returns
// from the detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    return theModuleState.OnDllMain(reason);
}
