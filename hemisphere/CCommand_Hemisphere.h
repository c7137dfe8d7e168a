// The host command "Vantorel_Hemisphere": the same as the menu item
// "Hemisphere", with the outcome turned into a host result code.
#pragma once

#include "rhinoSdk.h"

class CCommand_Hemisphere : public CRhinoCommand {
public:
    CCommand_Hemisphere();
    ~CCommand_Hemisphere() override;

    GUID CommandUUID() override;
    using CRhinoCommand::EnglishCommandName;
    const wchar_t* EnglishCommandName() override;
    const wchar_t* LocalCommandName() override;
    result RunCommand(const CRhinoCommandContext& context) override;
};
