// What every host command of the plug-in has in common: the base built with
// all four arguments zero (the host learns of the command through it, and it
// belongs to no plug-in object in particular), a fixed identifier, and one
// name in English and local form alike, for there is no translation.
//
// T is the command class itself: it names its identifier and its name as
// T::kUuid and T::kName and writes only RunCommand. The template adds no
// field and no virtual operation of its own, so a command's slots stay those
// of CRhinoCommand, in its order.
#pragma once

#include "rhinoSdk.h"

template <class T>
class CPlugInCommand : public CRhinoCommand {
public:
    CPlugInCommand() : CRhinoCommand(0, 0, nullptr, 0) {}
    ~CPlugInCommand() override = default;

    // The host keys the command's settings and aliases by it: it never
    // changes between versions.
    GUID CommandUUID() override { return T::kUuid; }
    using CRhinoCommand::EnglishCommandName;
    const wchar_t* EnglishCommandName() override { return T::kName; }
    const wchar_t* LocalCommandName() override { return T::kName; }
};
