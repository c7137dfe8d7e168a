// The plug-in's values in the host's profile: the hemisphere's entries and
// the options' entry, each part kept by its own file.
#include "CDigitize_VantorelPlugIn.h"

void CDigitize_VantorelPlugIn::LoadProfile(const wchar_t* section, CRhinoProfileContext& profile)
{
    LoadHemisphereProfile(section, profile);
    LoadOptionsProfile(section, profile);
}

void CDigitize_VantorelPlugIn::SaveProfile(const wchar_t* section, CRhinoProfileContext& profile)
{
    SaveHemisphereProfile(section, profile);
    SaveOptionsProfile(section, profile);
}
