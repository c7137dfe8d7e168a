// Base of a host command. Constructing one makes it known to the host.
#pragma once

#include <windows.h>

#include "HostSdkApi.h"

class CRhinoPlugIn;

class HOSTSDK_API CRhinoCommandContext {
public:
    CRhinoCommandContext();
};

class HOSTSDK_API CRhinoCommand {
public:
    enum result { success = 0, cancel = 1, nothing = 2, failure = 3 };

    CRhinoCommand(int flag1, int flag2, const CRhinoPlugIn* plugIn, int flag3);
    virtual ~CRhinoCommand();

    virtual GUID CommandUUID() = 0;
    virtual const wchar_t* EnglishCommandName() const;
    virtual const wchar_t* EnglishCommandName() = 0;
    virtual const wchar_t* LocalCommandName() = 0;
    virtual result RunCommand(const CRhinoCommandContext& context) = 0;

    // Module that holds this command object.
    HINSTANCE CommandInstance() const;

private:
    HINSTANCE m_hInstance;
};
