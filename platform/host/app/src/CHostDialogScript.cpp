/*
 * Answers dialogs that open on one thread according to a script, and records what each dialog
 * showed. Install puts a CBT hook on the calling thread; on a dialog's first activation OnActivate
 * records its title and controls, gives it the next queued answer and starts a step timer and a
 * timeout timer. Each step timer runs one step in RunStep and re-arms itself; the timeout ends the
 * dialog with IDCANCEL and logs an error unless the dialog is held. m_live tracks open dialogs and
 * is pruned on destruction; m_records and m_errors keep the outcome until Clear.
 */
#include "CHostDialogScript.h"

#include <wchar.h>

namespace {

// The hook and timer procedures are plain functions: they find the script
// of their thread here.
thread_local CHostDialogScript* t_script;

// Two ids let a dialog have a step timer and a timeout timer at once; SetTimer with an id already
// in use replaces that timer.
const UINT_PTR kStepTimer = 0x48D1;
const UINT_PTR kTimeoutTimer = 0x48D2;
// Lets the dialog finish showing (and a test see it) before the first step.
const UINT kStepDelayMs = 30;

std::wstring WindowText(HWND window)
{
    wchar_t text[1024];
    int chars = GetWindowTextW(window, text, 1024);
    // Text is cut at 1023 characters; a failure gives an empty string.
    return std::wstring(text, chars > 0 ? chars : 0);
}

// EnumChildWindows callback, with lParam the control vector. checked holds BM_GETCHECK for Button
// controls and -1 for every other class; TRUE continues the enumeration.
BOOL CALLBACK AddControl(HWND child, LPARAM lParam)
{
    std::vector<CDialogControl>& controls = *reinterpret_cast<std::vector<CDialogControl>*>(lParam);
    wchar_t className[64] = L"";
    GetClassNameW(child, className, 64);
    CDialogControl control;
    control.id = GetDlgCtrlID(child);
    control.className = className;
    control.text = WindowText(child);
    control.style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    control.checked = _wcsicmp(className, L"Button") == 0
                          ? static_cast<int>(SendMessageW(child, BM_GETCHECK, 0, 0))
                          : -1;
    controls.push_back(control);
    return TRUE;
}

// Compares with the standard dialog class name, which fits the 16-character buffer.
bool IsDialogClass(HWND window)
{
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    return wcscmp(className, L"#32770") == 0;
}

}  // namespace

const CDialogControl* CDialogRecord::Control(int id) const
{
    for (const CDialogControl& control : controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// Exact, case-sensitive match against the whole text of any control.
bool CDialogRecord::Shows(const wchar_t* text) const
{
    for (const CDialogControl& control : controls) {
        if (control.text == text)
            return true;
    }
    return false;
}

// Splits text at CR or LF, turns other control characters into spaces, drops lines of only spaces
// and joins the rest with " / ": "Save?\r\n\r\nYes" gives "Save? / Yes".
std::wstring CDialogRecord::TextOnOneLine() const
{
    std::wstring joined;
    std::wstring line;
    auto endLine = [&] {
        if (line.find_first_not_of(L' ') != std::wstring::npos)
            joined += (joined.empty() ? L"" : L" / ") + line;
        line.clear();
    };
    for (wchar_t c : text) {
        if (c == L'\r' || c == L'\n')
            endLine();
        else
            line += c < L' ' ? L' ' : c;
    }
    endLine();
    return joined;
}

CHostDialogScript::CHostDialogScript(DWORD timeoutMs) : m_timeoutMs(timeoutMs) {}

CHostDialogScript::~CHostDialogScript() { Uninstall(); }

bool CHostDialogScript::Install()
{
    // A second call on the same object succeeds without change; another script already on this
    // thread makes it fail.
    if (m_hook)
        return true;
    if (t_script)
        return false;
    m_hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    if (!m_hook)
        return false;
    m_threadId = GetCurrentThreadId();
    t_script = this;
    return true;
}

void CHostDialogScript::Uninstall()
{
    if (!m_hook)
        return;
    UnhookWindowsHookEx(m_hook);
    m_hook = nullptr;
    // Leaves the thread's slot alone if another script holds it.
    if (t_script == this)
        t_script = nullptr;
}

// The next dialog to activate takes this type and text, whether or not it is the box itself; the
// note is then cleared.
void CHostDialogScript::NoteMessageBox(unsigned int type, const wchar_t* text)
{
    m_messageBoxPending = true;
    m_messageBoxType = type;
    m_messageBoxText = text ? text : L"";
}

// Each held dialog resumes its remaining steps after kStepDelayMs, with a fresh timeout.
void CHostDialogScript::Release()
{
    for (CLiveDialog& live : m_live) {
        if (!live.held)
            continue;
        live.held = false;
        SetTimer(live.window, kStepTimer, kStepDelayMs, StepTimerProc);
        SetTimer(live.window, kTimeoutTimer, m_timeoutMs, TimeoutTimerProc);
    }
}

HWND CHostDialogScript::HeldDialog() const
{
    for (const CLiveDialog& live : m_live) {
        if (live.held)
            return live.window;
    }
    return nullptr;
}

// Open dialogs in m_live are left as they are.
void CHostDialogScript::Clear()
{
    m_answers.clear();
    m_nextAnswer = 0;
    m_records.clear();
    m_errors.clear();
    m_messageBoxPending = false;
}

LRESULT CALLBACK CHostDialogScript::CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    CHostDialogScript* script = t_script;
    if (script && code == HCBT_ACTIVATE)
        script->OnActivate(reinterpret_cast<HWND>(wParam));
    else if (script && code == HCBT_DESTROYWND)
        script->OnDestroy(reinterpret_cast<HWND>(wParam));
    // Always chains on; only activation and destruction are acted on.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK CHostDialogScript::StepTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    // One-shot: RunStep re-arms the timer while steps remain.
    KillTimer(window, id);
    if (t_script)
        t_script->RunStep(window);
}

void CALLBACK CHostDialogScript::TimeoutTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    KillTimer(window, id);
    if (t_script)
        t_script->OnTimeout(window);
}

CHostDialogScript::CLiveDialog* CHostDialogScript::Find(HWND window)
{
    for (CLiveDialog& live : m_live) {
        if (live.window == window)
            return &live;
    }
    return nullptr;
}

void CHostDialogScript::Record(HWND window, CDialogRecord& record)
{
    record.title = WindowText(window);
    record.controls.clear();
    EnumChildWindows(window, AddControl, reinterpret_cast<LPARAM>(&record.controls));
}

// A dialog is activated again whenever a nested box closes: only its first
// activation takes an answer.
void CHostDialogScript::OnActivate(HWND window)
{
    if (!IsDialogClass(window) || Find(window))
        return;

    CDialogRecord record;
    Record(window, record);
    // Records made while no box is noted get type 0 and keep their own text.
    record.messageBox = m_messageBoxPending;
    record.messageBoxType = m_messageBoxPending ? m_messageBoxType : 0;
    if (m_messageBoxPending)
        record.text = m_messageBoxText;
    m_messageBoxPending = false;

    // record is the index this dialog is about to take in m_records; answer -1 means no steps,
    // only the timeout.
    CLiveDialog live = {window, m_records.size(), -1, 0, false};
    // Answers go out in queue order, one per new dialog; once they run out, later dialogs are only
    // recorded and then time out.
    if (m_nextAnswer < m_answers.size()) {
        live.answer = static_cast<int>(m_nextAnswer++);
        record.answered = true;
        SetTimer(window, kStepTimer, kStepDelayMs, StepTimerProc);
    }
    m_records.push_back(record);
    m_live.push_back(live);
    SetTimer(window, kTimeoutTimer, m_timeoutMs, TimeoutTimerProc);
}

// Its record stays; dropping the live entry stops RunStep and OnTimeout acting on a window that is
// gone.
void CHostDialogScript::OnDestroy(HWND window)
{
    for (size_t i = 0; i < m_live.size(); ++i) {
        if (m_live[i].window == window) {
            m_live.erase(m_live.begin() + i);
            return;
        }
    }
}

// A step may open a nested dialog (and so add to m_live) before it returns:
// nothing of m_live is held across the action.
void CHostDialogScript::RunStep(HWND window)
{
    CLiveDialog* live = Find(window);
    if (!live || live->answer < 0)
        return;
    const std::vector<CDialogAnswer::Step>& steps = m_answers[live->answer].Steps();
    if (live->nextStep >= steps.size())
        return;
    // Copied, with nextStep advanced and the record index saved, before the action can change
    // m_live.
    const CDialogAnswer::Step step = steps[live->nextStep++];
    const size_t record = live->record;
    UINT nextDelay = kStepDelayMs;

    switch (step.kind) {
    case CDialogAnswer::checkRadio:
    case CDialogAnswer::click:
        // checkRadio is carried out as a click; a missing control is logged and the script goes
        // on.
        if (HWND button = GetDlgItem(window, step.id))
            SendMessageW(button, BM_CLICK, 0, 0);
        else
            m_errors.push_back(L"The dialog \"" + m_records[record].title + L"\" has no control " +
                               std::to_wstring(step.id));
        break;
    case CDialogAnswer::escape: {
        // Posted, so the dialog's own message loop hands it to the dialog
        // manager, which turns Escape into IDCANCEL.
        HWND focus = GetFocus();
        if (!focus || (focus != window && !IsChild(window, focus)))
            focus = window;
        PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        break;
    }
    case CDialogAnswer::closeBox:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case CDialogAnswer::wait:
        // Does nothing now; only sets the delay before the next step.
        nextDelay = step.ms;
        break;
    case CDialogAnswer::readBack:
        m_records[record].readBack.push_back(
            std::make_pair(step.id, static_cast<int>(IsDlgButtonChecked(window, step.id))));
        break;
    case CDialogAnswer::keepOpen:
        // Holds the dialog: no further step is scheduled and the timeout is cancelled until
        // Release.
        if (CLiveDialog* held = Find(window)) {
            held->held = true;
            KillTimer(window, kTimeoutTimer);
        }
        return;
    case CDialogAnswer::call:
        if (step.callback)
            step.callback(window, step.context);
        break;
    }

    // Looked up again because the step may have closed the dialog.
    CLiveDialog* after = Find(window);
    if (after && after->nextStep < m_answers[after->answer].Steps().size())
        SetTimer(window, kStepTimer, nextDelay, StepTimerProc);
}

void CHostDialogScript::OnTimeout(HWND window)
{
    CLiveDialog* live = Find(window);
    if (!live || live->held)
        return;
    const CDialogRecord& record = m_records[live->record];
    // Tells apart an answered dialog its steps did not close from one that had no answer.
    const std::wstring what = record.answered ? L" was still open " : L" had no answer ";
    m_errors.push_back(L"The dialog \"" + record.title + L"\"" + what + L"after " +
                       std::to_wstring(m_timeoutMs) + L" ms: closed");
    EndDialog(window, IDCANCEL);
}
