/*
 * Turns a comma-separated list of dialog steps into calls on a CDialogAnswer, in order. ParseStep
 * splits each step at its first colon into verb and argument, and ParseId reads a button id by
 * name or as a number. The first bad step stops the parse with error set.
 */
#include "CDialogAnswer.h"

#include <stdlib.h>
#include <wchar.h>

namespace {

bool ParseId(const std::wstring& text, int& id)
{
    struct Named {
        const wchar_t* name;
        int id;
    };
    static const Named names[] = {
        {L"ok", IDOK},   {L"cancel", IDCANCEL}, {L"yes", IDYES},       {L"no", IDNO},
        {L"retry", IDRETRY}, {L"abort", IDABORT}, {L"ignore", IDIGNORE},
    };
    for (const Named& named : names) {
        if (_wcsicmp(text.c_str(), named.name) == 0) {
            id = named.id;
            return true;
        }
    }
    // Without this, wcstol would read an empty text as 0 with nothing left over, so "" would pass
    // as id 0.
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    // Base 0 also takes hex with "0x" and octal with a leading zero, and the whole text must be
    // consumed.
    long value = wcstol(text.c_str(), &end, 0);
    if (*end)
        return false;
    id = static_cast<int>(value);
    return true;
}

bool ParseStep(const std::wstring& step, CDialogAnswer& answer, std::wstring& error)
{
    const size_t colon = step.find(L':');
    const std::wstring verb = step.substr(0, colon);
    const std::wstring argument = colon == std::wstring::npos ? L"" : step.substr(colon + 1);
    int id = 0;

    if (verb == L"escape" && argument.empty()) {
        answer.PressEscape();
        return true;
    }
    if (verb == L"close" && argument.empty()) {
        answer.CloseBox();
        return true;
    }
    // A button's name alone clicks it: "cancel" is "click:cancel".
    if (colon == std::wstring::npos && ParseId(verb, id) && !verb.empty() && !iswdigit(verb[0])) {
        answer.Click(id);
        return true;
    }
    if (!ParseId(argument, id)) {
        error = L"bad dialog step \"" + step + L"\"";
        return false;
    }
    // A "wait" with a negative id ends up in the unknown-step error.
    if (verb == L"radio")
        answer.Check(id);
    else if (verb == L"click")
        answer.Click(id);
    else if (verb == L"wait" && id >= 0)
        answer.Wait(static_cast<DWORD>(id));
    else if (verb == L"read")
        answer.ReadBack(id);
    else {
        error = L"unknown dialog step \"" + step + L"\"";
        return false;
    }
    return true;
}

}  // namespace

// The answer is reset first, so no step from an earlier parse remains. Null or empty text, or a
// trailing comma, yields an empty step, which fails as a bad step. For example,
// "radio:1001,cancel" calls Check(1001), then Click(IDCANCEL).
bool CDialogAnswer::Parse(const wchar_t* steps, CDialogAnswer& answer, std::wstring& error)
{
    answer = CDialogAnswer();
    const std::wstring text = steps ? steps : L"";
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        const std::wstring step = text.substr(start, comma - start);
        if (!ParseStep(step, answer, error))
            return false;
        if (comma == std::wstring::npos)
            return true;
        start = comma + 1;
    }
}
