// The scripted answer to one dialog or message box: steps applied in order,
// one per timer tick, once the dialog is up.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CDialogAnswer {
public:
    enum Kind {
        checkRadio,  // BM_CLICK on a radio button, as a user's click
        click,       // BM_CLICK on any button
        escape,      // Escape through the dialog manager: IDCANCEL
        closeBox,    // SC_CLOSE, as the title bar's close box
        wait,        // pause before the next step
        readBack,    // record the checked state of a button
        keepOpen,    // hold the dialog until CHostDialogScript::Release
        call,        // call a function with the dialog window
    };
    typedef void (*Callback)(HWND dialog, void* context);

    struct Step {
        Kind kind;
        int id;
        DWORD ms;
        Callback callback;
        void* context;
    };

    CDialogAnswer& Check(int id) { return Add(checkRadio, id); }
    CDialogAnswer& Click(int id) { return Add(click, id); }
    CDialogAnswer& PressEscape() { return Add(escape, 0); }
    CDialogAnswer& CloseBox() { return Add(closeBox, 0); }
    CDialogAnswer& Wait(DWORD ms) { return Add(wait, 0, ms); }
    CDialogAnswer& ReadBack(int id) { return Add(readBack, id); }
    CDialogAnswer& KeepOpen() { return Add(keepOpen, 0); }
    CDialogAnswer& Call(Callback callback, void* context)
    {
        m_steps.push_back(Step{call, 0, 0, callback, context});
        return *this;
    }

    const std::vector<Step>& Steps() const { return m_steps; }

    // Text form, steps separated by commas: "radio:ID", "click:ID" (ID may be
    // ok, cancel, yes, no, retry, abort, ignore), "escape", "close",
    // "wait:MS", "read:ID"; a button's name alone ("cancel") clicks it.
    // Example: "radio:1002,click:ok".
    static bool Parse(const wchar_t* steps, CDialogAnswer& answer, std::wstring& error);

private:
    CDialogAnswer& Add(Kind kind, int id, DWORD ms = 0)
    {
        m_steps.push_back(Step{kind, id, ms, nullptr, nullptr});
        return *this;
    }

    std::vector<Step> m_steps;
};
