// A DIALOGEX template as a module's resource holds it, for tests that check
// what a dialog's behaviour rests on. Tab stops are read here rather than from
// the live controls: a radio button drops its tab stop while unchecked.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DialogTemplateItem {
    DWORD style = 0;
    DWORD id = 0;
    std::wstring className;  // empty for a predefined class given by ordinal
    WORD classOrdinal = 0;
    std::wstring caption;
};

struct DialogTemplate {
    DWORD style = 0;
    std::wstring title;
    std::vector<DialogTemplateItem> items;  // in tab order
};

// False when the module has no DIALOGEX template of that id.
bool ReadDialogTemplate(HMODULE module, int id, DialogTemplate& dialog);

struct CDialogRecord;

// The dialog as the host saw it shown against its template: the title, and
// each control's id and text in tab order (gtest expectations).
void ExpectShownAsTemplate(const CDialogRecord& shown, const DialogTemplate& dialog);
