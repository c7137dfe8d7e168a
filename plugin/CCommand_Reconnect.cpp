/*
 * Runs the plug-in's reconnect and turns its answer into a command result. Reconnected is success
 * and cancelled is cancel; every other answer is failure.
 */
#include "CCommand_Reconnect.h"

#include "CDigitize_VantorelPlugIn.h"

const GUID CCommand_Reconnect::kUuid = {0x3f0c5a7e, 0x91b4, 0x4e2d, {0xa6, 0x58, 0x7c, 0x1e, 0x02, 0xb9, 0x64, 0xd3}};
const wchar_t CCommand_Reconnect::kName[] = L"Vantorel_Reconnect";

CRhinoCommand::result CCommand_Reconnect::RunCommand(const CRhinoCommandContext&)
{
    switch (ThePlugIn().Reconnect()) {
    case CDigitize_VantorelPlugIn::reconnected:
        return success;
    case CDigitize_VantorelPlugIn::reconnectCancelled:
        return cancel;
    case CDigitize_VantorelPlugIn::reconnectFailed:
        break;
    }
    return failure;
}
