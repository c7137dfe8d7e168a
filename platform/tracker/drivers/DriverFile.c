/* A file of the simulated driver package: a library with nothing in it but
   its version resource, so that its version can be read like a real one. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance; (void)reason; (void)reserved;
    return TRUE;
}
