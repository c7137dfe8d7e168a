// The hemisphere vector's trip through the host's profile in the real
// registry, and how the start-up configuration uses it.
#include "PlugInHarness.h"

#include <algorithm>

#include "UniqueHandle.h"

namespace {

// Value names in x, y, z order, so kEntries[i] matches vector component i.
const wchar_t* const kEntries[] = {L"HemisphereX", L"HemisphereY", L"HemisphereZ"};

class HemisphereProfile : public PlugInHarness {
protected:

    void Store(const wchar_t* entry, double value) { Profile().SaveProfileDouble(kProfileSection, entry, value); }

    bool Stored(const wchar_t* entry, double& value) { return Profile().LoadProfileDouble(kProfileSection, entry, &value); }

    // All three entries are stored, each the float of the vector widened exactly.
    void ExpectStoredVector(float x, float y, float z)
    {
        const float vector[] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            // The 9 is never a vector component in these tests, so a load that reports success
            // without writing shows up as a mismatch.
            double saved = 9;
            ASSERT_TRUE(Stored(kEntries[i], saved)) << i;
            // Widening is exact but keeps the float's error: a stored 0.1 comes back after unload
            // as double(0.1f), 0.100000001490116..., not 0.1.
            EXPECT_EQ(saved, static_cast<double>(vector[i])) << i;
        }
    }

    bool Called(const std::string& call)
    {
        const std::vector<std::string> calls = TrackerCalls();
        // Looks for the call anywhere in the log, in any order and number.
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(HemisphereProfile, FirstRunAdoptsTheTrackersVectorAndTheNextRunAppliesIt)
{
    Scenario().hemisphere[0][0] = 0.0f;
    Scenario().hemisphere[0][2] = -1.0f;
    ASSERT_TRUE(Load());
    EXPECT_EQ(Host().ProfileKey(), kPlugInKey);
    EXPECT_TRUE(Called("GetSHemisphere(1)"));
    // The adopted vector is only read; setting the tracker to its own value is not expected.
    EXPECT_FALSE(Called("SetSHemisphere(1, 0, 0, -1)"));
    EXPECT_EQ(ProbeState().hemisphereLoaded, 0);
    Unload();
    ASSERT_NO_FATAL_FAILURE(ExpectStoredVector(0, 0, -1));

    // The device forgets; the profile remembers.
    Scenario().hemisphere[0][0] = 1.0f;
    Scenario().hemisphere[0][2] = 0.0f;
    TksSim_ClearCallLog();
    ASSERT_TRUE(Load());
    // After the second load the stored {0, 0, -1} is set on the tracker although the tracker now
    // reports +X.
    EXPECT_TRUE(Called("SetSHemisphere(1, 0, 0, -1)"));
    EXPECT_FALSE(Called("GetSHemisphere(1)"));
    EXPECT_EQ(ProbeState().hemisphereLoaded, 1);
}

TEST_F(HemisphereProfile, StoredValuesAreAppliedUnchangedAndSavedBackAsSinglePrecision)
{
    // A value no case stores, used to leave an entry out.
    const double absent = -12345.0;  // marks an entry that is not stored
    const struct {
        const char* name;
        double stored[3];
        bool loaded;
        const char* applied;   // the call at start-up
        float vector[3];       // the plug-in's vector after the load
    } cases[] = {
        {"axis", {0, 0, -1}, true, "SetSHemisphere(1, 0, 0, -1)", {0, 0, -1}},
        {"tracking", {0, 0, 0}, true, "SetSHemisphere(1, 0, 0, 0)", {0, 0, 0}},
        {"not a unit vector", {0, -0.25, 2}, true, "SetSHemisphere(1, 0, -0.25, 2)", {0, -0.25f, 2}},
        {"needs more than single precision", {0.1, 0, 0}, true, "SetSHemisphere(1, 0.1, 0, 0)",
         {0.1f, 0, 0}},
        {"only X stored", {0, absent, absent}, true, "SetSHemisphere(1, 0, 0, 0)", {0, 0, 0}},
        {"X missing", {absent, 0, 1}, false, "GetSHemisphere(1)", {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty profile, so entries from the previous case's unload do
        // not leak in.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        for (int i = 0; i < 3; ++i)
            if (c.stored[i] != absent)
                Store(kEntries[i], c.stored[i]);
        TksSim_ClearCallLog();

        ASSERT_TRUE(Load());
        EXPECT_TRUE(Called(c.applied));
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.hemisphereLoaded, c.loaded ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(state.hemisphere[i], c.vector[i]) << i;
        Unload();
        // Whatever vector was in effect is stored back on unload, including all three entries when
        // only X had been stored.
        ASSERT_NO_FATAL_FAILURE(ExpectStoredVector(c.vector[0], c.vector[1], c.vector[2]));
    }
}

TEST_F(HemisphereProfile, AnEntryOfAnotherTypeCountsAsMissing)
{
    const std::wstring path = Profile().SectionPath(kProfileSection);
    {
        // The key handle closes at the end of the block, before the plug-in loads.
        CUniqueHandle<RegistryKeyTraits> key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        const wchar_t text[] = L"1.0";
        // sizeof includes the terminating null, as REG_SZ data expects.
        RegSetValueExW(key.Get(), L"HemisphereX", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       sizeof(text));
    }

    ASSERT_TRUE(Load());
    EXPECT_EQ(ProbeState().hemisphereLoaded, 0);
    EXPECT_TRUE(Called("GetSHemisphere(1)"));
}

// A stored vector that the tracker refuses would otherwise fail every start,
// and with it the only command that can change it: the tracker's own is
// used instead, one trace says so, and the next save stores the working one.
TEST_F(HemisphereProfile, AStoredVectorTheTrackerRefusesGivesWayToTheTrackersOwn)
{
    // Both codes fall back here, including the one the command treats as accepted.
    const unsigned long codes[] = {0x20021001, 0x20000001};
    // Counts expected traces across both loads, because the trace count is compared cumulatively:
    // 1, then 2.
    int refusals = 0;
    for (unsigned long code : codes) {
        SCOPED_TRACE(code);
        Store(L"HemisphereX", 0);
        Store(L"HemisphereY", 1);
        Store(L"HemisphereZ", 0);
        TksSim_ClearCallLog();
        Scenario().hemisphere[0][0] = 0.0f;
        Scenario().hemisphere[0][2] = -1.0f;
        Scenario().failCall = TKSSIM_CALL_SetSHemisphere;
        Scenario().failCode = code;
        wcscpy(Scenario().failText, L"Hemisphere not supported");

        ASSERT_TRUE(Load());
        EXPECT_TRUE(Called("SetSHemisphere(1, 0, 1, 0)"));
        EXPECT_TRUE(Called("GetSHemisphere(1)"));
        // Start-up goes on to continuous output despite the refusal.
        EXPECT_TRUE(Called("StartContPno(0)"));
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.hemisphere[0], 0.0f);
        EXPECT_EQ(state.hemisphere[2], -1.0f);
        EXPECT_EQ(TraceCount("ConfigureTracker: stored hemisphere 0.000000 1.000000 0.000000 "
                             "refused (Hemisphere not supported); the tracker's own is used\r\n"),
                  ++refusals);
        EXPECT_EQ(Host().Dialogs().Dialogs().size(), 0u) << "nothing is shown to the user";
        Unload();
        // The refused {0, 1, 0} is replaced by the tracker's {0, 0, -1}; the next iteration stores
        // {0, 1, 0} again before loading.
        ASSERT_NO_FATAL_FAILURE(ExpectStoredVector(0, 0, -1));
    }
}

}  // namespace
