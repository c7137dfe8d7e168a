// The hemisphere vector in the host's profile.
#include "CDigitize_VantorelPlugIn.h"

namespace {
const wchar_t kEntryX[] = L"HemisphereX";
const wchar_t kEntryY[] = L"HemisphereY";
const wchar_t kEntryZ[] = L"HemisphereZ";
}  // namespace

void CDigitize_VantorelPlugIn::LoadHemisphereProfile(const wchar_t* section,
                                                     CRhinoProfileContext& profile)
{
    // A component whose entry is missing keeps the current value; only the
    // first entry decides whether a stored vector exists.
    double x = m_fHemisphere[0], y = m_fHemisphere[1], z = m_fHemisphere[2];
    m_bHemisphereLoaded = profile.LoadProfileDouble(section, kEntryX, &x) ? 1 : 0;
    profile.LoadProfileDouble(section, kEntryY, &y);
    profile.LoadProfileDouble(section, kEntryZ, &z);
    m_fHemisphere[0] = static_cast<float>(x);
    m_fHemisphere[1] = static_cast<float>(y);
    m_fHemisphere[2] = static_cast<float>(z);
}

void CDigitize_VantorelPlugIn::SaveHemisphereProfile(const wchar_t* section,
                                                     CRhinoProfileContext& profile)
{
    profile.SaveProfileDouble(section, kEntryX, m_fHemisphere[0]);
    profile.SaveProfileDouble(section, kEntryY, m_fHemisphere[1]);
    profile.SaveProfileDouble(section, kEntryZ, m_fHemisphere[2]);
}
