// Answers the dialogs and message boxes that appear on one thread, from a
// queue of scripted answers, and records what each of them showed. A dialog
// without an answer, or one still open after its answer, is closed after the
// time-out and reported as an error, so a headless run never hangs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CDialogAnswer.h"

struct CDialogControl {
    int id;
    std::wstring className;
    std::wstring text;
    DWORD style;
    int checked;  // BM_GETCHECK for buttons, -1 for other controls
};

struct CDialogRecord {
    std::wstring title;
    bool messageBox = false;
    unsigned int messageBoxType = 0;  // as passed to the host's message box
    std::wstring text;                // likewise
    bool answered = false;
    std::vector<CDialogControl> controls;
    // (control id, checked state) of each read-back step, in order.
    std::vector<std::pair<int, int>> readBack;

    const CDialogControl* Control(int id) const;
    // True when a control shows exactly this text.
    bool Shows(const wchar_t* text) const;
    // The message box's text for a one-line report: its lines joined by
    // " / ", empty lines left out, other control characters as spaces.
    std::wstring TextOnOneLine() const;
};

class CHostDialogScript {
public:
    explicit CHostDialogScript(DWORD timeoutMs = 5000);
    ~CHostDialogScript();
    CHostDialogScript(const CHostDialogScript&) = delete;
    CHostDialogScript& operator=(const CHostDialogScript&) = delete;

    // Hooks the calling thread; one script per thread.
    bool Install();
    void Uninstall();

    void SetTimeout(DWORD ms) { m_timeoutMs = ms; }
    // Answers are used in the order in which dialogs appear.
    void Queue(const CDialogAnswer& answer) { m_answers.push_back(answer); }
    size_t PendingAnswers() const { return m_answers.size() - m_nextAnswer; }

    // The host's message box tells the script the box type and the text it
    // was asked for.
    void NoteMessageBox(unsigned int type, const wchar_t* text);

    // Lets a dialog held by a keep-open step go on with its next step.
    void Release();
    HWND HeldDialog() const;

    const std::vector<CDialogRecord>& Dialogs() const { return m_records; }
    const std::vector<std::wstring>& Errors() const { return m_errors; }
    void Clear();

private:
    struct CLiveDialog {
        HWND window;
        size_t record;
        int answer;  // index into m_answers, -1 when none
        size_t nextStep;
        bool held;
    };

    static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK StepTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    static void CALLBACK TimeoutTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    void OnActivate(HWND window);
    void OnDestroy(HWND window);
    void RunStep(HWND window);
    void OnTimeout(HWND window);
    CLiveDialog* Find(HWND window);
    void Record(HWND window, CDialogRecord& record);

    HHOOK m_hook = nullptr;
    DWORD m_threadId = 0;
    DWORD m_timeoutMs;
    std::vector<CDialogAnswer> m_answers;
    size_t m_nextAnswer = 0;
    bool m_messageBoxPending = false;
    unsigned int m_messageBoxType = 0;
    std::wstring m_messageBoxText;
    std::vector<CLiveDialog> m_live;
    std::vector<CDialogRecord> m_records;
    std::vector<std::wstring> m_errors;
};
