/*
 * Reads a dialog's DIALOGEX resource from a module into a DialogTemplate, then checks a dialog the
 * host recorded against it. CTemplateReader is a forward-only cursor over the locked resource
 * bytes. ReadDialogTemplate moves it through the header, the optional font block and each item, in
 * exactly the order the format stores them, so skipping or misreading one field shifts every field
 * after it.
 */
#include "DialogTemplate.h"

#include <gtest/gtest.h>
#include <string.h>

#include "CHostDialogScript.h"

namespace {

class CTemplateReader {
public:
    explicit CTemplateReader(const BYTE* bytes) : m_p(bytes) {}
    template <typename T>
    T Read()
    {
        T value;
        // memcpy reads T even where the cursor is not aligned for it.
        memcpy(&value, m_p, sizeof(T));
        m_p += sizeof(T);
        return value;
    }
    std::wstring String()
    {
        std::wstring text;
        // A zero WORD ends the string and is consumed with it.
        for (WORD c; (c = Read<WORD>()) != 0;)
            text += static_cast<wchar_t>(c);
        return text;
    }
    // A string, or 0xFFFF and an ordinal.
    std::wstring StringOrOrdinal(WORD& ordinal)
    {
        ordinal = 0;
        WORD first;
        // Peeks without moving, so String() still sees the first character.
        memcpy(&first, m_p, sizeof(first));
        if (first == 0xFFFF) {
            Read<WORD>();
            ordinal = Read<WORD>();
            return std::wstring();
        }
        return String();
    }
    void AlignDword()
    {
        // Each item starts on a 4-byte boundary of the address itself.
        while (reinterpret_cast<UINT_PTR>(m_p) % 4)
            ++m_p;
    }
    void Skip(size_t bytes) { m_p += bytes; }

private:
    const BYTE* m_p;
};

}  // namespace

bool ReadDialogTemplate(HMODULE module, int id, DialogTemplate& dialog)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return false;
    CTemplateReader r(bytes);
    // Version 1 then 0xFFFF marks DIALOGEX; with a version other than 1, the signature is never
    // read.
    if (r.Read<WORD>() != 1 || r.Read<WORD>() != 0xFFFF)  // DIALOGEX only
        return false;
    r.Skip(8);  // help id, extended style
    dialog.style = r.Read<DWORD>();
    const WORD count = r.Read<WORD>();
    r.Skip(8);  // x, y, cx, cy
    WORD ordinal;
    r.StringOrOrdinal(ordinal);  // menu
    r.StringOrOrdinal(ordinal);  // class
    dialog.title = r.String();
    // The font block exists only with DS_SETFONT; reading it otherwise would misplace every item.
    if (dialog.style & DS_SETFONT) {
        r.Skip(6);  // point size, weight, italic, character set
        r.String();  // typeface
    }
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword();
        DialogTemplateItem item;
        r.Skip(8);  // help id, extended style
        item.style = r.Read<DWORD>();
        r.Skip(8);  // x, y, cx, cy
        item.id = r.Read<DWORD>();
        item.className = r.StringOrOrdinal(item.classOrdinal);
        WORD captionOrdinal;
        item.caption = r.StringOrOrdinal(captionOrdinal);
        // A WORD count, then that many bytes of creation data.
        r.Skip(r.Read<WORD>());  // creation data
        dialog.items.push_back(item);
    }
    return true;
}

void ExpectShownAsTemplate(const CDialogRecord& shown, const DialogTemplate& dialog)
{
    EXPECT_EQ(shown.title, dialog.title);
    // Stops before indexing when the control counts differ.
    ASSERT_EQ(shown.controls.size(), dialog.items.size());
    for (size_t i = 0; i < dialog.items.size(); ++i) {
        EXPECT_EQ(shown.controls[i].id, static_cast<int>(dialog.items[i].id));
        EXPECT_EQ(shown.controls[i].text, dialog.items[i].caption);
    }
}
