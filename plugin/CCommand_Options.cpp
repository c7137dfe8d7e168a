#include "CCommand_Options.h"

#include "CDigitize_VantorelPlugIn.h"

namespace {
// Never changes between versions: the host keys the command's settings and
// aliases by it.
const GUID kCommandUuid = {0x5def63c9, 0x62ac, 0x4680, {0x9f, 0xb2, 0x97, 0xe7, 0x05, 0x64, 0x82, 0x5d}};
// There is no translation: the local name is the English one.
const wchar_t kCommandName[] = L"Vantorel_Options";
}  // namespace

CCommand_Options::CCommand_Options() : CRhinoCommand(0, 0, nullptr, 0)
{
}

CCommand_Options::~CCommand_Options() = default;

GUID CCommand_Options::CommandUUID()
{
    return kCommandUuid;
}

const wchar_t* CCommand_Options::EnglishCommandName()
{
    return kCommandName;
}

const wchar_t* CCommand_Options::LocalCommandName()
{
    return kCommandName;
}

CRhinoCommand::result CCommand_Options::RunCommand(const CRhinoCommandContext&)
{
    switch (ThePlugIn().EditOptions()) {
    case CDigitize_VantorelPlugIn::optionsChosen:
        return success;
    case CDigitize_VantorelPlugIn::optionsCancelled:
        return cancel;
    case CDigitize_VantorelPlugIn::optionsNotShown:
    case CDigitize_VantorelPlugIn::optionsNotApplied:
        break;
    }
    return failure;
}
