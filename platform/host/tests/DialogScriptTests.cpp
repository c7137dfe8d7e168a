/*
 * Drives a modal dialog built from a test template through CHostDialogScript. Each test installs
 * the script, queues a CDialogAnswer of steps, shows the dialog, and then checks three things: the
 * value the dialog ended with, the CDialogRecord kept for it, and the error list. Message boxes
 * shown through CHostApplication are answered by the same kind of script, reached through its
 * Dialogs(). The last two tests cover the one-line form of a record's text and the comma-separated
 * text form that CDialogAnswer::Parse reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "CHostApplication.h"
#include "CHostDialogScript.h"
#include "TestDialogs.h"

namespace {

// The dialog ends with the id of whichever radio button in IDC_TEST_LEFT..IDC_TEST_RIGHT is
// checked when OK arrives, or with IDCANCEL. The loop walks every id in that range, so the three
// radio ids must be contiguous. WM_INITDIALOG checks LEFT, so OK with no other step yields
// IDC_TEST_LEFT.
INT_PTR CALLBACK ChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dialog, IDC_TEST_LEFT, IDC_TEST_RIGHT, IDC_TEST_LEFT);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            for (int id = IDC_TEST_LEFT; id <= IDC_TEST_RIGHT; ++id) {
                if (IsDlgButtonChecked(dialog, id))
                    EndDialog(dialog, id);
            }
            return TRUE;
        }
        // The Escape key and the close box both reach the dialog as an IDCANCEL command through
        // the dialog manager, which is why those cases also expect IDCANCEL.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Runs the template modally with no owner. DialogBoxParamW returns only once EndDialog is called,
// so every scripted step must act from inside this dialog's own message loop.
INT_PTR ShowChoice()
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TEST_CHOICE), nullptr,
                           ChoiceProc, 0);
}

// One scenario: the steps the script plays and the value the dialog must end with.
struct AnswerCase {
    const char* name;
    CDialogAnswer answer;
    INT_PTR result;
};

}  // namespace

TEST(DialogScript, AnswersTheTemplateDialog)
{
    const AnswerCase cases[] = {
        {"radio then OK", CDialogAnswer().Check(IDC_TEST_RIGHT).Click(IDOK), IDC_TEST_RIGHT},
        {"OK keeps the initial choice", CDialogAnswer().Click(IDOK), IDC_TEST_LEFT},
        {"cancel button", CDialogAnswer().Check(IDC_TEST_MIDDLE).Click(IDCANCEL), IDCANCEL},
        {"escape key", CDialogAnswer().PressEscape(), IDCANCEL},
        {"close box", CDialogAnswer().CloseBox(), IDCANCEL},
        {"wait then OK", CDialogAnswer().Check(IDC_TEST_MIDDLE).Wait(50).Click(IDOK), IDC_TEST_MIDDLE},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script per case keeps records and queued answers from carrying over. That is why
        // exactly one dialog must be recorded, marked answered, with nothing left in the queue.
        CHostDialogScript script(5000);
        ASSERT_TRUE(script.Install());
        script.Queue(c.answer);
        EXPECT_EQ(c.result, ShowChoice());
        EXPECT_TRUE(script.Errors().empty());
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_TRUE(script.Dialogs()[0].answered);
        EXPECT_EQ(0u, script.PendingAnswers());
    }
}

TEST(DialogScript, RecordsWhatTheDialogShows)
{
    CHostDialogScript script(5000);
    ASSERT_TRUE(script.Install());
    // ReadBack records a control's check state at that moment. Trace: LEFT starts checked, giving
    // (LEFT, checked). Checking MIDDLE clears LEFT because they are auto radio buttons, giving
    // (LEFT, unchecked). Then MIDDLE reads (MIDDLE, checked), matching the expected list below.
    script.Queue(CDialogAnswer().ReadBack(IDC_TEST_LEFT).Check(IDC_TEST_MIDDLE)
                     .ReadBack(IDC_TEST_LEFT).ReadBack(IDC_TEST_MIDDLE).Click(IDOK));
    EXPECT_EQ(IDC_TEST_MIDDLE, ShowChoice());

    ASSERT_EQ(1u, script.Dialogs().size());
    const CDialogRecord& record = script.Dialogs()[0];
    EXPECT_EQ(L"Choose a Side", record.title);
    EXPECT_FALSE(record.messageBox);
    EXPECT_TRUE(record.Shows(L"Which side?"));

    // Control returns null for an id the record lacks, so each pointer is asserted before use.
    const CDialogControl* left = record.Control(IDC_TEST_LEFT);
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(L"Left", left->text);
    // The class name is compared without regard to case.
    EXPECT_EQ(0, _wcsicmp(left->className.c_str(), L"Button"));
    EXPECT_EQ(static_cast<DWORD>(BS_AUTORADIOBUTTON), left->style & BS_TYPEMASK);
    EXPECT_EQ(BST_CHECKED, left->checked);
    ASSERT_NE(nullptr, record.Control(IDC_TEST_RIGHT));
    EXPECT_EQ(BST_UNCHECKED, record.Control(IDC_TEST_RIGHT)->checked);
    const CDialogControl* ok = record.Control(IDOK);
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(static_cast<DWORD>(BS_DEFPUSHBUTTON), ok->style & BS_TYPEMASK);
    const CDialogControl* prompt = record.Control(IDC_TEST_PROMPT);
    ASSERT_NE(nullptr, prompt);
    // A control that is not a check or radio button records checked as -1 rather than a BST_
    // value.
    EXPECT_EQ(-1, prompt->checked);

    const std::vector<std::pair<int, int>> expected = {
        {IDC_TEST_LEFT, BST_CHECKED}, {IDC_TEST_LEFT, BST_UNCHECKED}, {IDC_TEST_MIDDLE, BST_CHECKED}};
    EXPECT_EQ(expected, record.readBack);
}

// With no answer queued, the script ends the dialog with IDCANCEL once the timeout passes, marks
// it unanswered, and reports one error naming the dialog's title.
TEST(DialogScript, UnansweredDialogIsClosedAfterTheTimeoutWithAnError)
{
    CHostDialogScript script(300);
    ASSERT_TRUE(script.Install());
    EXPECT_EQ(IDCANCEL, ShowChoice());
    ASSERT_EQ(1u, script.Dialogs().size());
    EXPECT_FALSE(script.Dialogs()[0].answered);
    ASSERT_EQ(1u, script.Errors().size());
    EXPECT_NE(std::wstring::npos, script.Errors()[0].find(L"Choose a Side"));

    // An answer that leaves the dialog open ends the same way.
    script.Clear();
    script.Queue(CDialogAnswer().Check(IDC_TEST_RIGHT));
    EXPECT_EQ(IDCANCEL, ShowChoice());
    EXPECT_EQ(1u, script.Errors().size());
}

namespace {

// The timer callback gets no context argument, so the test hands it this state through the global
// pointer.
struct HeldState {
    CHostDialogScript* script;
    HWND seen;
    int timerTicks;
};
HeldState* g_held;

// While the dialog is held, something else happens on the UI thread; then
// the dialog is let go.
void CALLBACK ReleaseLater(HWND, UINT, UINT_PTR id, DWORD)
{
    // The first two ticks do nothing. On the third, roughly 600 ms at a 200 ms interval and well
    // past the 300 timeout, the callback kills the timer, notes the held window and releases it.
    // The dialog still ending with MIDDLE shows a held dialog is not timed out.
    if (++g_held->timerTicks < 3)
        return;
    KillTimer(nullptr, id);
    g_held->seen = g_held->script->HeldDialog();
    g_held->script->Release();
}

// A Call step receives the dialog window and the context given to Call, here the address of a
// local HWND.
void NoteDialog(HWND dialog, void* context)
{
    *static_cast<HWND*>(context) = dialog;
}

}  // namespace

TEST(DialogScript, KeepOpenHoldsTheDialogUntilReleased)
{
    CHostDialogScript script(300);  // held dialogs are not timed out
    ASSERT_TRUE(script.Install());
    HWND called = nullptr;
    // Order matters: Call runs first, KeepOpen then holds the dialog, and only after Release do
    // Check and Click finish it.
    script.Queue(CDialogAnswer().Call(NoteDialog, &called).KeepOpen().Check(IDC_TEST_MIDDLE).Click(IDOK));
    HeldState state = {&script, nullptr, 0};
    g_held = &state;
    // The timer has no window, so it fires through whichever message loop runs on this thread,
    // here the modal dialog's.
    UINT_PTR timer = SetTimer(nullptr, 0, 200, ReleaseLater);
    ASSERT_NE(0u, timer);

    EXPECT_EQ(IDC_TEST_MIDDLE, ShowChoice());
    // The state lives on this stack frame, so the global is cleared before the frame ends.
    g_held = nullptr;
    EXPECT_EQ(3, state.timerTicks);
    EXPECT_NE(nullptr, state.seen);
    // HeldDialog must name the same window the Call step was given.
    EXPECT_EQ(state.seen, called);
    EXPECT_TRUE(script.Errors().empty());
}

// MessageBox on the application goes through its script. The record must carry the box flag, the
// exact type bits, the title and the text.
TEST(DialogScript, MessageBoxesThroughTheHost)
{
    struct BoxCase {
        const char* name;
        unsigned type;
        CDialogAnswer answer;
        int result;
    };
    const BoxCase cases[] = {
        {"yes/no answered no", MB_YESNO | MB_ICONQUESTION, CDialogAnswer().Click(IDNO), IDNO},
        {"ok/cancel escaped", MB_OKCANCEL | MB_ICONWARNING, CDialogAnswer().PressEscape(), IDCANCEL},
        {"ok clicked", MB_OK | MB_ICONINFORMATION, CDialogAnswer().Click(IDOK), IDOK},
    };
    CHostApplication app;
    std::wstring error;
    ASSERT_TRUE(app.Create(error));
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per case keeps each case to one recorded box and its own errors.
        app.Dialogs().Clear();
        app.Dialogs().Queue(c.answer);
        EXPECT_EQ(c.result, app.MessageBox(L"Box text", L"Box title", c.type));
        ASSERT_EQ(1u, app.Dialogs().Dialogs().size());
        const CDialogRecord& record = app.Dialogs().Dialogs()[0];
        EXPECT_TRUE(record.messageBox);
        EXPECT_EQ(c.type, record.messageBoxType);
        EXPECT_EQ(L"Box title", record.title);
        EXPECT_EQ(L"Box text", record.text);
        EXPECT_TRUE(record.Shows(L"Box text"));
        EXPECT_TRUE(app.Dialogs().Errors().empty());
    }
}

// The host reports each box on one line of its own.
TEST(DialogRecord, PutsAMessageOnOneLine)
{
    struct LineCase {
        const wchar_t* text;
        const wchar_t* line;
    };
    // Trace: line breaks of any kind become " / "; blank and whitespace-only lines are dropped, so
    // a trailing or leading break adds nothing; a tab or control character becomes one space, so
    // "Code:\t5" plus the escape character gives "Code: 5 ".
    const LineCase cases[] = {
        {L"", L""},
        {L"One line.", L"One line."},
        {L"First.\r\nSecond.", L"First. / Second."},
        {L"First.\nSecond.\rThird.", L"First. / Second. / Third."},
        {L"Paragraph.\r\n\r\nNext paragraph.\r\n", L"Paragraph. / Next paragraph."},
        {L"\n  \nAfter blank lines", L"After blank lines"},
        {L"Code:\t5\x1b", L"Code: 5 "},
    };
    for (const LineCase& c : cases) {
        CDialogRecord record;
        record.text = c.text;
        EXPECT_EQ(std::wstring(c.line), record.TextOnOneLine());
    }
}

TEST(DialogAnswer, ParsesTheCommandLineForm)
{
    CDialogAnswer answer;
    std::wstring error;
    // Steps are comma separated, each a verb with an optional ":value". Numbers name control ids
    // or wait times, and "ok" names the OK button.
    ASSERT_TRUE(CDialogAnswer::Parse(L"radio:1002,wait:20,read:1002,click:ok,escape,close", answer, error));
    const std::vector<CDialogAnswer::Step>& steps = answer.Steps();
    ASSERT_EQ(6u, steps.size());
    EXPECT_EQ(CDialogAnswer::checkRadio, steps[0].kind);
    EXPECT_EQ(1002, steps[0].id);
    EXPECT_EQ(CDialogAnswer::wait, steps[1].kind);
    EXPECT_EQ(20u, steps[1].ms);
    EXPECT_EQ(CDialogAnswer::readBack, steps[2].kind);
    EXPECT_EQ(CDialogAnswer::click, steps[3].kind);
    EXPECT_EQ(IDOK, steps[3].id);
    EXPECT_EQ(CDialogAnswer::escape, steps[4].kind);
    EXPECT_EQ(CDialogAnswer::closeBox, steps[5].kind);

    // Refused forms: empty text, a verb lacking its value, an empty value, an unknown verb, a
    // non-numeric id, and a value on a step that takes none. Each refusal must fill in the error
    // text.
    for (const wchar_t* bad : {L"", L"click", L"click:", L"push:1", L"radio:x1", L"escape:1"}) {
        EXPECT_FALSE(CDialogAnswer::Parse(bad, answer, error)) << std::string(bad, bad + wcslen(bad));
        EXPECT_FALSE(error.empty());
    }
}
