/*
 * Runs the options dialog and turns the plug-in's answer into a command result. A confirmed choice
 * is success and a cancelled one is cancel; a dialog not shown or not applied is failure.
 */
#include "CCommand_Options.h"

#include "CDigitize_VantorelPlugIn.h"

const GUID CCommand_Options::kUuid = {0x5def63c9, 0x62ac, 0x4680, {0x9f, 0xb2, 0x97, 0xe7, 0x05, 0x64, 0x82, 0x5d}};
const wchar_t CCommand_Options::kName[] = L"Vantorel_Options";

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
