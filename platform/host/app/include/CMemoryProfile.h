// A profile that lives only in memory: what a plug-in would save, taken
// without touching the profile that the host keeps for it between runs.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "CRhinoProfileContext.h"

class CMemoryProfile : public CRhinoProfileContext {
public:
    bool LoadProfileDouble(const wchar_t* section, const wchar_t* entry,
                           double* value) const override;
    bool SaveProfileDouble(const wchar_t* section, const wchar_t* entry, double value) override;

private:
    std::map<std::pair<std::wstring, std::wstring>, double> m_values;
};
