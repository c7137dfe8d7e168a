// The host command "Vantorel_Options": the plug-in's options dialog, whose
// choice applies at once, while the stream runs. It has no menu item.
#pragma once

#include "rhinoSdk.h"

class CCommand_Options : public CRhinoCommand {
public:
    CCommand_Options();
    ~CCommand_Options() override;

    GUID CommandUUID() override;
    using CRhinoCommand::EnglishCommandName;
    const wchar_t* EnglishCommandName() override;
    const wchar_t* LocalCommandName() override;
    result RunCommand(const CRhinoCommandContext& context) override;
};
