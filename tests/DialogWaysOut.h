// The ways a user leaves a dialog without confirming it: its Cancel button,
// Escape and the title bar's close box. Every dialog's test runs through all
// of them, each after the same first steps (a choice made before leaving, say).
#pragma once

#include <windows.h>

#include <vector>

#include "CDialogAnswer.h"

struct DialogWayOut {
    const char* name;
    CDialogAnswer answer;
};

inline std::vector<DialogWayOut> WaysOutWithoutOk(const CDialogAnswer& before = CDialogAnswer())
{
    return {
        {"cancel", CDialogAnswer(before).Click(IDCANCEL)},
        {"escape", CDialogAnswer(before).PressEscape()},
        {"close box", CDialogAnswer(before).CloseBox()},
    };
}
