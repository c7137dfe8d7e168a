// The host's profile in the real registry: HKEY_CURRENT_USER\<root>\<plug-in
// key>\<section>, one value per entry. A double is kept as REG_BINARY of
// exactly its 8 bytes, so every bit pattern (-0.0, NaN payloads) survives.
#pragma once

#include <string>

#include "CRhinoProfileContext.h"

class CRhinoRegistryProfile : public CRhinoProfileContext {
public:
    CRhinoRegistryProfile(const std::wstring& root, const std::wstring& plugInKey);

    // False, with *value untouched, for an entry that is absent or is not
    // exactly 8 bytes of REG_BINARY.
    bool LoadProfileDouble(const wchar_t* section, const wchar_t* entry,
                           double* value) const override;
    bool SaveProfileDouble(const wchar_t* section, const wchar_t* entry, double value) override;

    // Path below HKEY_CURRENT_USER of a section's key.
    std::wstring SectionPath(const wchar_t* section) const;

private:
    std::wstring m_plugInPath;
};
