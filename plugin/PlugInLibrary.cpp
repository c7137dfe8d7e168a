// The library's static objects, in the order they must be built: the
// framework's state first (the others use it), the plug-in, its commands,
// and the application object. They are destroyed in the reverse order.
#include "CCommand_Hemisphere.h"
#include "CCommand_Options.h"
#include "CCommand_Reconnect.h"
#include "CDigitize_VantorelApp.h"
#include "CDigitize_VantorelPlugIn.h"
#include "UiModuleState.h"

#include <pthread.h>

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
//
// The library carries its own copy of the threads runtime, which gives the
// thread that loads it a record of its own (an event and a duplicate of the
// thread's handle) and never closes it: the copy goes with the library, the
// thread stays. At FreeLibrary (reserved is null; at process exit they go
// anyway) the record's two handles are closed here, before the static
// destructors, none of which waits on a thread of this runtime or asks for
// cancellation, the record's only uses. Without this every load and unload
// cycle would leave two handles in the host.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        CloseHandle(pthread_getevent());
        CloseHandle(pthread_gethandle(pthread_self()));
    }
    return theModuleState.OnDllMain(reason);
}
