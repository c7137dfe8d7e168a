// A library that does nothing but hold one standard-library object, built
// like every module of ours (-static, posix threads): what the C++ runtime
// itself keeps of each load shows in RuntimeHandlesBench. The object is
// what brings in the runtime's unwinder, whose registration at load makes
// the static winpthreads give the loading thread a record of its own.
//
// Built a second time with RELEASE_THREAD_RECORD: the library then closes
// that record's two handles at unload, which the static winpthreads never
// does (its copy goes away with the library, the thread stays).
#include <windows.h>

#include <string>

#ifdef RELEASE_THREAD_RECORD
#include <pthread.h>
#endif

namespace {

const std::wstring kName = L"nothing";

}  // namespace

extern "C" __declspec(dllexport) int NameLength()
{
    return static_cast<int>(kName.size());
}

#ifdef RELEASE_THREAD_RECORD
// Only at FreeLibrary (reserved is null): at process exit the handles go
// anyway. Run before the library's static destructors, none of which here
// waits on a thread or asks for cancellation, the only uses of the record.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        CloseHandle(pthread_getevent());
        CloseHandle(pthread_gethandle(pthread_self()));
    }
    return TRUE;
}
#endif
