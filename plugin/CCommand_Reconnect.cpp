#include "CCommand_Reconnect.h"

#include "CDigitize_VantorelPlugIn.h"

namespace {
// Never changes between versions: the host keys the command's settings and
// aliases by it.
const GUID kCommandUuid = {0x3f0c5a7e, 0x91b4, 0x4e2d, {0xa6, 0x58, 0x7c, 0x1e, 0x02, 0xb9, 0x64, 0xd3}};
// There is no translation: the local name is the English one.
const wchar_t kCommandName[] = L"Vantorel_Reconnect";
}  // namespace

CCommand_Reconnect::CCommand_Reconnect() : CRhinoCommand(0, 0, nullptr, 0)
{
}

CCommand_Reconnect::~CCommand_Reconnect() = default;

GUID CCommand_Reconnect::CommandUUID()
{
    return kCommandUuid;
}

const wchar_t* CCommand_Reconnect::EnglishCommandName()
{
    return kCommandName;
}

const wchar_t* CCommand_Reconnect::LocalCommandName()
{
    return kCommandName;
}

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
