// Root of the host's objects; its allocator is the host's.
#pragma once

#include <stddef.h>

#include "HostSdkApi.h"

class HOSTSDK_API ON_Object {
public:
    ON_Object();
    virtual ~ON_Object();

    // Null when memory is short: no exception may cross into a plug-in.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
};
