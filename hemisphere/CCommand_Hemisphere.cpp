#include "CCommand_Hemisphere.h"

#include "CDigitize_VantorelPlugIn.h"
#include "resource.h"

const GUID CCommand_Hemisphere::kUuid = {0x8136ef2a, 0xed2d, 0x4f07, {0x8d, 0xc9, 0x03, 0xda, 0x98, 0x15, 0x45, 0xd1}};
const wchar_t CCommand_Hemisphere::kName[] = L"Vantorel_Hemisphere";

// A cancelled dialog is a success too: only a refusal the user was told
// about fails the command.
CRhinoCommand::result CCommand_Hemisphere::RunCommand(const CRhinoCommandContext&)
{
    return ThePlugIn().OnMenuCommand(IDM_HEMISPHERE) != 0 ? success : failure;
}
