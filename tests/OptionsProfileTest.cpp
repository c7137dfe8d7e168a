// The options' entry in the host's profile, through the real registry: what a
// stored entry gives at load, and that the profile gains the entry only once
// a choice exists, beside the hemisphere's three, which stay as they were.
#include "PlugInHarness.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

#include <string.h>

#include "CRhinoRegistryProfile.h"
#include "UniqueHandle.h"

namespace {

const wchar_t kPlugInKey[] = L"{6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}";
const wchar_t kSection[] = L"Vantorel Digitizer";
const wchar_t kEntry[] = L"Smoothing";
const wchar_t* const kHemisphereEntries[] = {L"HemisphereX", L"HemisphereY", L"HemisphereZ"};

// A registry value as it lies in the key.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;

    bool operator==(const RawValue& other) const { return type == other.type && bytes == other.bytes; }
};

template <typename T>
RawValue Raw(DWORD type, const T& value)
{
    RawValue raw;
    raw.type = type;
    raw.bytes.resize(sizeof(value));
    memcpy(raw.bytes.data(), &value, sizeof(value));
    return raw;
}

// How the host keeps a double: its 8 bytes.
RawValue StoredDouble(double value)
{
    return Raw(REG_BINARY, value);
}

class OptionsProfile : public PlugInHarness {
protected:
    std::wstring SectionPath()
    {
        return CRhinoRegistryProfile(m_profileRoot, kPlugInKey).SectionPath(kSection);
    }

    void StoreRaw(const wchar_t* entry, const RawValue& value)
    {
        CUniqueHandle<RegistryKeyTraits> key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath().c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.Get(), entry, 0, value.type, value.bytes.data(),
                                 static_cast<DWORD>(value.bytes.size())),
                  ERROR_SUCCESS);
    }

    void Remove(const wchar_t* entry)
    {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, SectionPath().c_str(), entry);
    }

    // Every value of the section, by name.
    std::map<std::wstring, RawValue> Section()
    {
        std::map<std::wstring, RawValue> values;
        CUniqueHandle<RegistryKeyTraits> key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath().c_str(), 0, KEY_QUERY_VALUE,
                          key.Receive()) != ERROR_SUCCESS)
            return values;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            DWORD nameChars = 256;
            BYTE data[64];
            DWORD size = sizeof(data);
            RawValue raw;
            if (RegEnumValueW(key.Get(), index, name, &nameChars, nullptr, &raw.type, data,
                              &size) != ERROR_SUCCESS)
                break;
            raw.bytes.assign(data, data + size);
            values[name] = raw;
        }
        return values;
    }
};

// Only a whole number from 0 to 3 stored as a double is a choice. Anything
// else counts as no choice at all: smoothing is off, and the entry is left as
// it was, neither corrected nor removed. A choice is written at every save,
// even one the profile already held.
TEST_F(OptionsProfile, OnlyAStoredLevelIsAChoiceAndOnlyAChoiceIsSaved)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        bool stored;
        RawValue value;
        LONG level;    // after the load
        bool chosen;
    } cases[] = {
        {"absent", false, RawValue(), 0, false},
        {"text", true, Raw(REG_SZ, L"2"), 0, false},
        {"a DWORD", true, Raw(REG_DWORD, DWORD(2)), 0, false},
        {"a float's four bytes", true, Raw(REG_BINARY, 2.0f), 0, false},
        {"above Strong", true, StoredDouble(4), 0, false},
        {"below Off", true, StoredDouble(-1), 0, false},
        {"between levels", true, StoredDouble(1.5), 0, false},
        {"just above Strong", true, StoredDouble(3.0000001), 0, false},
        {"NaN", true, StoredDouble(nan), 0, false},
        {"infinity", true, StoredDouble(infinity), 0, false},
        {"huge", true, StoredDouble(1e300), 0, false},
        {"Off", true, StoredDouble(0), 0, true},
        {"Light", true, StoredDouble(1), 1, true},
        {"Medium", true, StoredDouble(2), 2, true},
        {"Strong", true, StoredDouble(3), 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        if (c.stored) {
            ASSERT_NO_FATAL_FAILURE(StoreRaw(kEntry, c.value));
        }

        ASSERT_TRUE(Load());
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.smoothing, c.level);
        EXPECT_EQ(state.smoothingChosen, c.chosen ? 1 : 0);
        // Gone before the save: only a save that writes it brings it back.
        if (c.chosen)
            Remove(kEntry);
        Unload();

        const std::map<std::wstring, RawValue> saved = Section();
        std::vector<std::wstring> names;
        for (const auto& value : saved)
            names.push_back(value.first);
        std::vector<std::wstring> expected(std::begin(kHemisphereEntries),
                                           std::end(kHemisphereEntries));
        if (c.stored)
            expected.push_back(kEntry);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        if (!c.stored)
            continue;
        const auto smoothing = saved.find(kEntry);
        ASSERT_NE(smoothing, saved.end());
        EXPECT_TRUE(smoothing->second == (c.chosen ? StoredDouble(c.level) : c.value))
            << "type " << smoothing->second.type << ", " << smoothing->second.bytes.size()
            << " bytes";
    }
}

}  // namespace
