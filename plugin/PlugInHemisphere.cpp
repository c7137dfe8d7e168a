// The plug-in object's hemisphere members: its vector handed to the
// hemisphere's own functions (hemisphere/), which need nothing else of it.
#include "CDigitize_VantorelPlugIn.h"
#include "HemisphereSetting.h"

int CDigitize_VantorelPlugIn::EditHemisphere()
{
    return EditHemisphereSetting(m_stream, m_strHelpPath, m_fHemisphere);
}

void CDigitize_VantorelPlugIn::LoadHemisphereProfile(const wchar_t* section,
                                                     CRhinoProfileContext& profile)
{
    m_bHemisphereLoaded = LoadHemisphereSetting(section, profile, m_fHemisphere) ? 1 : 0;
}

void CDigitize_VantorelPlugIn::SaveHemisphereProfile(const wchar_t* section,
                                                     CRhinoProfileContext& profile)
{
    SaveHemisphereSetting(section, profile, m_fHemisphere);
}
