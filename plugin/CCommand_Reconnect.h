// The host command "Vantorel_Reconnect": connects to the tracker afresh
// after it was switched off and on or its cable pulled, without restarting
// the host. It has no menu item.
#pragma once

#include "CPlugInCommand.h"

class CCommand_Reconnect : public CPlugInCommand<CCommand_Reconnect> {
public:
    result RunCommand(const CRhinoCommandContext& context) override;

    static const GUID kUuid;
    static const wchar_t kName[];
};
