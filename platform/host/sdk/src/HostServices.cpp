// The one pointer through which the SDK reaches the running host. Rays arrive
// on the plug-in's reader thread, so the pointer is read and written as an
// atomic word; the host removes itself only after it stopped the plug-in.
#include "HostServices.h"

#include "ObjectTable.h"

namespace {
IHostServices* volatile g_services;
}

void HostSdk_SetServices(IHostServices* services)
{
    InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_services), services);
}

IHostServices* HostSdk_Services(void)
{
    return HostSdkInternal::Services();
}

namespace HostSdkInternal {

IHostServices* Services()
{
    return static_cast<IHostServices*>(InterlockedCompareExchangePointer(
        reinterpret_cast<PVOID volatile*>(&g_services), nullptr, nullptr));
}

}  // namespace HostSdkInternal
