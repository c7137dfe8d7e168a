/*
 * Checks the wide and narrow string classes: an empty string reads as empty text, and copies stay
 * apart when one changes. Self-assignment and assignment from a pointer into the string's own
 * buffer keep the right text. Format grows past a 5000-character argument, and assigning a null
 * pointer empties a narrow string.
 */
#include <gtest/gtest.h>

#include <string>

#include "ON_wString.h"

TEST(OnWString, EmptyStringReadsAsEmptyText)
{
    ON_wString text;
    EXPECT_STREQ(L"", static_cast<const wchar_t*>(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0, text.Length());
}

TEST(OnWString, CopiesAssignsAppendsAndEmpties)
{
    ON_wString a(L"abc");
    ON_wString b(a);
    b += L"def";
    EXPECT_STREQ(L"abc", static_cast<const wchar_t*>(a));
    EXPECT_STREQ(L"abcdef", static_cast<const wchar_t*>(b));
    a = b;
    a = a;  // self-assignment keeps the text
    EXPECT_STREQ(L"abcdef", static_cast<const wchar_t*>(a));
    // Assigning a tail of the string's own buffer.
    a = static_cast<const wchar_t*>(a) + 3;
    EXPECT_STREQ(L"def", static_cast<const wchar_t*>(a));
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(OnWString, FormatUsesWindowsConventionsAndGrowsItsBuffer)
{
    const std::wstring longText(5000, L'x');
    ON_wString text;
    // The wide %s takes the wide text and %S the narrow one, so the result is the 5000 x's, then
    // |42|narrow.
    text.Format(L"%s|%d|%S", longText.c_str(), 42, "narrow");
    EXPECT_EQ(longText + L"|42|narrow", std::wstring(text));
    text.Format(L"");
    EXPECT_TRUE(text.IsEmpty());
}

TEST(OnString, CopiesAndAssigns)
{
    ON_String a("narrow");
    ON_String b(a);
    b = "other";
    EXPECT_STREQ("narrow", static_cast<const char*>(a));
    EXPECT_STREQ("other", static_cast<const char*>(b));
    EXPECT_EQ(5, b.Length());
    b = static_cast<const char*>(nullptr);
    EXPECT_TRUE(b.IsEmpty());
}
