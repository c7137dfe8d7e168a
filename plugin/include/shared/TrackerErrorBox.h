// The message box of a failure the user is told about: a lead, the reason
// in the tracker library's own words and a line break, titled "Vantorel
// Digitizer", with an OK button and the exclamation icon (0x30).
#pragma once

void ShowTrackerError(const wchar_t* lead, const wchar_t* reason);
