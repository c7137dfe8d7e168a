/*
 * Keeps profile doubles in a map in memory, keyed by the section and entry pair. Saving inserts or
 * overwrites, loading looks up the same pair, and a null argument makes either return false.
 */
#include "CMemoryProfile.h"

bool CMemoryProfile::LoadProfileDouble(const wchar_t* section, const wchar_t* entry,
                                       double* value) const
{
    if (!section || !entry || !value)
        return false;
    const auto found = m_values.find({section, entry});
    if (found == m_values.end())
        return false;
    *value = found->second;
    return true;
}

bool CMemoryProfile::SaveProfileDouble(const wchar_t* section, const wchar_t* entry, double value)
{
    if (!section || !entry)
        return false;
    m_values[{section, entry}] = value;
    return true;
}
