#include "CCommand_Hemisphere.h"

#include "CDigitize_VantorelPlugIn.h"
#include "resource.h"

namespace {
// Never changes between versions: the host keys the command's settings and
// aliases by it.
const GUID kCommandUuid = {0x8136ef2a, 0xed2d, 0x4f07, {0x8d, 0xc9, 0x03, 0xda, 0x98, 0x15, 0x45, 0xd1}};
// There is no translation: the local name is the English one.
const wchar_t kCommandName[] = L"Vantorel_Hemisphere";
}  // namespace

// The host learns of the command through the base; it belongs to no plug-in
// object in particular.
CCommand_Hemisphere::CCommand_Hemisphere() : CRhinoCommand(0, 0, nullptr, 0)
{
}

CCommand_Hemisphere::~CCommand_Hemisphere() = default;

GUID CCommand_Hemisphere::CommandUUID()
{
    return kCommandUuid;
}

const wchar_t* CCommand_Hemisphere::EnglishCommandName()
{
    return kCommandName;
}

const wchar_t* CCommand_Hemisphere::LocalCommandName()
{
    return kCommandName;
}

// A cancelled dialog is a success too: only a refusal the user was told
// about fails the command.
CRhinoCommand::result CCommand_Hemisphere::RunCommand(const CRhinoCommandContext&)
{
    return ThePlugIn().OnMenuCommand(IDM_HEMISPHERE) != 0 ? success : failure;
}
