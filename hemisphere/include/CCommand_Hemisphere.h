// The host command "Vantorel_Hemisphere": the same as the menu item
// "Hemisphere", with the outcome turned into a host result code.
#pragma once

#include "CPlugInCommand.h"

class CCommand_Hemisphere : public CPlugInCommand<CCommand_Hemisphere> {
public:
    result RunCommand(const CRhinoCommandContext& context) override;

    static const GUID kUuid;
    static const wchar_t kName[];
};
