// The options in the host's profile: the stylus smoothing as one entry, the
// level's whole number held as a double (the one kind of value the profile
// keeps). The entry exists only once the user has made a choice, so a user
// who never opens the options keeps the profile as it always was.
#include "CDigitize_VantorelPlugIn.h"
#include "SmoothingChoice.h"

namespace {
const wchar_t kEntrySmoothing[] = L"Smoothing";
}  // namespace

// An entry that is missing, of another kind or not a level is no choice:
// smoothing stays off, and the entry is neither corrected nor removed.
void CDigitize_VantorelPlugIn::LoadOptionsProfile(const wchar_t* section,
                                                  CRhinoProfileContext& profile)
{
    double stored = 0.0;
    SmoothingLevel level = SmoothingLevel::Off;
    const bool chosen = profile.LoadProfileDouble(section, kEntrySmoothing, &stored) &&
                        SmoothingLevelFromNumber(stored, level);
    m_nSmoothing = static_cast<LONG>(chosen ? level : SmoothingLevel::Off);
    m_bSmoothingChosen = chosen ? 1 : 0;
}

void CDigitize_VantorelPlugIn::SaveOptionsProfile(const wchar_t* section,
                                                  CRhinoProfileContext& profile)
{
    if (!m_bSmoothingChosen)
        return;
    profile.SaveProfileDouble(section, kEntrySmoothing, static_cast<double>(m_nSmoothing.load()));
}
