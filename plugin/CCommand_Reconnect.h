// The host command "Vantorel_Reconnect": connects to the tracker afresh
// after it was switched off and on or its cable pulled, without restarting
// the host. It has no menu item.
#pragma once

#include "rhinoSdk.h"

class CCommand_Reconnect : public CRhinoCommand {
public:
    CCommand_Reconnect();
    ~CCommand_Reconnect() override;

    GUID CommandUUID() override;
    using CRhinoCommand::EnglishCommandName;
    const wchar_t* EnglishCommandName() override;
    const wchar_t* LocalCommandName() override;
    result RunCommand(const CRhinoCommandContext& context) override;
};
