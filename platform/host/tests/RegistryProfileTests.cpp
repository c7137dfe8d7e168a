/*
 * Checks that CRhinoRegistryProfile keeps a double as an eight-byte REG_BINARY value under
 * HKEY_CURRENT_USER at root, plug-in key and section, gives it back bit for bit, and reports every
 * other stored form as not found while leaving the caller's variable alone. The fixture builds a
 * root from the process id and deletes its whole tree before and after each test, so every test
 * starts from no key at all. WriteRaw plants values of other types and sizes with CRegKey, going
 * round the profile, so the reader can be probed with data the profile itself would never write.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "CRegKey.h"
#include "CRhinoRegistryProfile.h"

namespace {

// A root of its own per process, so parallel runs never share a key.
class RegistryProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = L"Software\\HostStandIn\\Tests\\Profile-" + std::to_wstring(GetCurrentProcessId());
        // Deleting here as well as in TearDown clears a tree left by a run that crashed with the
        // same process id.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str()); }

    // An ASSERT inside a void helper returns only from the helper, so a failed Create leaves that
    // entry unwritten and the caller's later expectation fails instead.
    void WriteRaw(const wchar_t* entry, DWORD type, const void* data, DWORD size)
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, SectionPath().c_str(), KEY_SET_VALUE));
        EXPECT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key.Get(), entry, 0, type, static_cast<const BYTE*>(data), size));
    }

    std::wstring SectionPath() const { return m_root + L"\\PlugInKey\\Section"; }

    std::wstring m_root;
};

// Bits and FromBits go through memcpy because comparing doubles would hide faults: -0.0 == 0.0 is
// true and NaN != NaN is true, so only the bit patterns tell a value's round trip exactly.
uint64_t Bits(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

double FromBits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

TEST_F(RegistryProfileTest, DoublesComeBackBitForBit)
{
    const double values[] = {
        0.1, -0.0, 0.0, 1e308, -4.9e-324, HUGE_VAL,
        // Quiet NaNs with payloads (i686 passes doubles through the x87
        // unit, which would quieten a signalling NaN before the profile
        // ever saw it).
        FromBits(0x7FF8000000000001ull),
        FromBits(0xFFFC000000000abcull),
    };
    CRhinoRegistryProfile profile(m_root, L"PlugInKey");
    for (double value : values) {
        SCOPED_TRACE(Bits(value));
        ASSERT_TRUE(profile.SaveProfileDouble(L"Section", L"Value", value));
        // Seeded with a value not in the list, so a load that reported success without writing to
        // read would fail the comparison.
        double read = 12345;
        ASSERT_TRUE(profile.LoadProfileDouble(L"Section", L"Value", &read));
        EXPECT_EQ(Bits(value), Bits(read));
    }

    // Stored as 8 bytes of REG_BINARY under HKCU\<root>\<plug-in key>\<section>.
    BYTE data[16];
    DWORD type = 0, size = sizeof(data);
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, SectionPath().c_str(), KEY_QUERY_VALUE));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key.Get(), L"Value", nullptr, &type, data, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
    EXPECT_EQ(8u, size);
}

TEST_F(RegistryProfileTest, WhatIsNotAnEightByteBinaryReadsAsNotFound)
{
    const DWORD dword = 7;
    const BYTE four[4] = {1, 2, 3, 4};
    const BYTE nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const wchar_t text[] = L"0.5";
    const double asQword = 0.5;
    struct Case {
        const wchar_t* entry;
        DWORD type;
        const void* data;
        DWORD size;
    };
    // Each case breaks one rule: a wrong type (REG_DWORD, REG_SZ, and REG_QWORD even though its
    // eight bytes hold a real double) or the right type with a wrong length (4 or 9 bytes).
    const Case cases[] = {
        {L"Dword", REG_DWORD, &dword, sizeof(dword)},
        {L"Short", REG_BINARY, four, sizeof(four)},
        {L"Long", REG_BINARY, nine, sizeof(nine)},
        {L"Text", REG_SZ, text, sizeof(text)},
        {L"Qword", REG_QWORD, &asQword, sizeof(asQword)},
    };
    for (const Case& c : cases)
        WriteRaw(c.entry, c.type, c.data, c.size);

    CRhinoRegistryProfile profile(m_root, L"PlugInKey");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry, c.entry + wcslen(c.entry)));
        double value = -7.25;
        EXPECT_FALSE(profile.LoadProfileDouble(L"Section", c.entry, &value));
        EXPECT_EQ(-7.25, value);
    }
    double value = -7.25;
    EXPECT_FALSE(profile.LoadProfileDouble(L"Section", L"Absent", &value));
    // The second call looks up an entry name that exists, but in a section key that does not, so a
    // failure to open the section must also read as not found.
    EXPECT_FALSE(profile.LoadProfileDouble(L"NoSuchSection", L"Dword", &value));
    EXPECT_EQ(-7.25, value);
}

TEST_F(RegistryProfileTest, EachPlugInAndSectionHasItsOwnKey)
{
    CRhinoRegistryProfile first(m_root, L"First");
    CRhinoRegistryProfile second(m_root, L"Second");
    ASSERT_TRUE(first.SaveProfileDouble(L"A", L"X", 1));
    ASSERT_TRUE(first.SaveProfileDouble(L"B", L"X", 2));
    ASSERT_TRUE(second.SaveProfileDouble(L"A", L"X", 3));
    double a = 0, b = 0, c = 0;
    EXPECT_TRUE(first.LoadProfileDouble(L"A", L"X", &a));
    EXPECT_TRUE(first.LoadProfileDouble(L"B", L"X", &b));
    EXPECT_TRUE(second.LoadProfileDouble(L"A", L"X", &c));
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    EXPECT_EQ(m_root + L"\\First\\A", first.SectionPath(L"A"));
}
