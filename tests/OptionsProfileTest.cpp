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

#include "UniqueHandle.h"

namespace {

const wchar_t kSmoothing[] = L"Smoothing";
const wchar_t kAutoReconnect[] = L"AutoReconnect";
const wchar_t kReferenceSensor[] = L"ReferenceSensor";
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
        return Profile().SectionPath(kProfileSection);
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

// Only a whole number from 0 to 3 stored as a double is a smoothing choice,
// and only 0 or 1 an automatic-reconnect one. Anything else counts as no
// choice at all: the option is off, and the entry is left as it was, neither
// corrected nor removed. A choice is written at every save, even one the
// profile already held.
TEST_F(OptionsProfile, OnlyAStoredLevelIsAChoiceAndOnlyAChoiceIsSaved)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const LONG PlugInProbeState::*const smoothing = &PlugInProbeState::smoothing;
    const LONG PlugInProbeState::*const smoothingChosen = &PlugInProbeState::smoothingChosen;
    const LONG PlugInProbeState::*const reconnect = &PlugInProbeState::autoReconnect;
    const LONG PlugInProbeState::*const reconnectChosen = &PlugInProbeState::autoReconnectChosen;
    const LONG PlugInProbeState::*const reference = &PlugInProbeState::referenceSensor;
    const LONG PlugInProbeState::*const referenceChosen = &PlugInProbeState::referenceSensorChosen;
    const struct {
        const char* name;
        const wchar_t* entry;
        const LONG PlugInProbeState::*value;   // the option's value after the load
        const LONG PlugInProbeState::*chosen;  // and whether it counts as chosen
        bool stored;
        RawValue raw;
        LONG level;
        bool isChoice;
    } cases[] = {
        {"absent", kSmoothing, smoothing, smoothingChosen, false, RawValue(), 0, false},
        {"text", kSmoothing, smoothing, smoothingChosen, true, Raw(REG_SZ, L"2"), 0, false},
        {"a DWORD", kSmoothing, smoothing, smoothingChosen, true, Raw(REG_DWORD, DWORD(2)), 0, false},
        {"a float's four bytes", kSmoothing, smoothing, smoothingChosen, true, Raw(REG_BINARY, 2.0f), 0, false},
        {"above Strong", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(4), 0, false},
        {"below Off", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(-1), 0, false},
        {"between levels", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(1.5), 0, false},
        {"just above Strong", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(3.0000001), 0, false},
        {"NaN", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(nan), 0, false},
        {"infinity", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(infinity), 0, false},
        {"huge", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(1e300), 0, false},
        {"Off", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(0), 0, true},
        {"Light", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(1), 1, true},
        {"Medium", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(2), 2, true},
        {"Strong", kSmoothing, smoothing, smoothingChosen, true, StoredDouble(3), 3, true},
        {"reconnect absent", kAutoReconnect, reconnect, reconnectChosen, false, RawValue(), 0, false},
        {"reconnect as text", kAutoReconnect, reconnect, reconnectChosen, true, Raw(REG_SZ, L"1"), 0, false},
        {"reconnect 2", kAutoReconnect, reconnect, reconnectChosen, true, StoredDouble(2), 0, false},
        {"reconnect 0.5", kAutoReconnect, reconnect, reconnectChosen, true, StoredDouble(0.5), 0, false},
        {"reconnect NaN", kAutoReconnect, reconnect, reconnectChosen, true, StoredDouble(nan), 0, false},
        {"reconnect off", kAutoReconnect, reconnect, reconnectChosen, true, StoredDouble(0), 0, true},
        {"reconnect on", kAutoReconnect, reconnect, reconnectChosen, true, StoredDouble(1), 1, true},
        {"reference absent", kReferenceSensor, reference, referenceChosen, false, RawValue(), 0, false},
        {"reference as a DWORD", kReferenceSensor, reference, referenceChosen, true, Raw(REG_DWORD, DWORD(1)), 0, false},
        {"reference -1", kReferenceSensor, reference, referenceChosen, true, StoredDouble(-1), 0, false},
        {"reference 2", kReferenceSensor, reference, referenceChosen, true, StoredDouble(2), 0, false},
        {"reference NaN", kReferenceSensor, reference, referenceChosen, true, StoredDouble(nan), 0, false},
        {"reference off", kReferenceSensor, reference, referenceChosen, true, StoredDouble(0), 0, true},
        {"reference on", kReferenceSensor, reference, referenceChosen, true, StoredDouble(1), 1, true},
    };
    // A reference sensor is there to be found, so a load with the option on
    // shows no message.
    Scenario().station2 = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wchar_t* const entryName = c.entry;
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        if (c.stored) {
            ASSERT_NO_FATAL_FAILURE(StoreRaw(entryName, c.raw));
        }

        ASSERT_TRUE(Load());
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.*c.value, c.level);
        EXPECT_EQ(state.*c.chosen, c.isChoice ? 1 : 0);
        // Gone before the save: only a save that writes it brings it back.
        if (c.isChoice)
            Remove(entryName);
        Unload();

        const std::map<std::wstring, RawValue> saved = Section();
        std::vector<std::wstring> names;
        for (const auto& value : saved)
            names.push_back(value.first);
        std::vector<std::wstring> expected(std::begin(kHemisphereEntries),
                                           std::end(kHemisphereEntries));
        if (c.stored)
            expected.push_back(entryName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        if (!c.stored)
            continue;
        const auto entry = saved.find(entryName);
        ASSERT_NE(entry, saved.end());
        EXPECT_TRUE(entry->second == (c.isChoice ? StoredDouble(c.level) : c.raw))
            << "type " << entry->second.type << ", " << entry->second.bytes.size() << " bytes";
    }
}

}  // namespace
