// The host command "Vantorel_Options": the plug-in's options dialog, whose
// choice applies at once, while the stream runs. It has no menu item.
#pragma once

#include "CPlugInCommand.h"

class CCommand_Options : public CPlugInCommand<CCommand_Options> {
public:
    result RunCommand(const CRhinoCommandContext& context) override;

    static const GUID kUuid;
    static const wchar_t kName[];
};
