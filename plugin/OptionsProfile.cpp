// The options in the host's profile: the stylus smoothing as one entry, the
// level's whole number held as a double (the one kind of value the profile
// keeps), and the automatic reconnect and the reference sensor as others,
// each 1 or 0. An entry exists
// only once the user has made that choice, so a user who never opens the
// options keeps the profile as it always was.
#include "CDigitize_VantorelPlugIn.h"
#include "SmoothingChoice.h"

namespace {
const wchar_t kEntrySmoothing[] = L"Smoothing";
const wchar_t kEntryAutoReconnect[] = L"AutoReconnect";
const wchar_t kEntryReferenceSensor[] = L"ReferenceSensor";

// A switch's entry: 1 or 0; whether one was there at all.
bool LoadSwitch(CRhinoProfileContext& profile, const wchar_t* section, const wchar_t* entry,
                LONG& on)
{
    double stored = 0.0;
    const bool set = profile.LoadProfileDouble(section, entry, &stored) &&
                     (stored == 0.0 || stored == 1.0);
    on = set && stored == 1.0 ? 1 : 0;
    return set;
}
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
    m_stream.SetSmoothing(chosen ? level : SmoothingLevel::Off);
    m_bSmoothingChosen = chosen ? 1 : 0;

    // The same for the switches: 1 or 0, anything else is off.
    m_bAutoReconnectChosen = LoadSwitch(profile, section, kEntryAutoReconnect, m_bAutoReconnect);
    LONG reference = 0;
    m_bReferenceSensorChosen = LoadSwitch(profile, section, kEntryReferenceSensor, reference);
    m_stream.SetReferenceWanted(reference != 0);
}

void CDigitize_VantorelPlugIn::SaveOptionsProfile(const wchar_t* section,
                                                  CRhinoProfileContext& profile)
{
    if (m_bSmoothingChosen)
        profile.SaveProfileDouble(section, kEntrySmoothing, static_cast<double>(m_stream.Smoothing()));
    if (m_bAutoReconnectChosen)
        profile.SaveProfileDouble(section, kEntryAutoReconnect, m_bAutoReconnect ? 1.0 : 0.0);
    if (m_bReferenceSensorChosen)
        profile.SaveProfileDouble(section, kEntryReferenceSensor,
                                  m_stream.ReferenceWanted() ? 1.0 : 0.0);
}
