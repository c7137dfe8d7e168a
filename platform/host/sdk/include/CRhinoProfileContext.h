// The host's profile: named values in sections, kept between runs.
#pragma once

#include "HostSdkApi.h"

class HOSTSDK_API CRhinoProfileContext {
public:
    virtual ~CRhinoProfileContext();

    // True when the entry exists as a double; *value is left alone otherwise.
    virtual bool LoadProfileDouble(const wchar_t* section, const wchar_t* entry,
                                   double* value) const = 0;
    virtual bool SaveProfileDouble(const wchar_t* section, const wchar_t* entry,
                                   double value) = 0;
};
