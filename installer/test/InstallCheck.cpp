// InstallCheck.exe: what the installer test needs from the Windows side.
//
//   InstallCheck run [--answer-box TITLE] [--timeout MS] COMMAND [ARGUMENT ...]
//       Runs COMMAND (msiexec ...) and prints "exit code N" with the whole
//       32-bit code (a Unix shell sees only its low 8 bits). With
//       --answer-box, a message box of that title shown meanwhile is read
//       ("message box: TEXT") and closed with its OK button. A command still
//       running after the time-out (default 120000 ms) is ended.
//   InstallCheck version FILE
//       Prints the file's version resource: "fixed A.B.C.D" from its fixed
//       part, then "FileVersion TEXT" and "ProductVersion TEXT" from its first
//       string block.
//
// Exits with 0 when it could do what was asked, 1 otherwise.
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "UniqueHandle.h"

namespace {

// One argument of a command line, quoted as CommandLineToArgvW reads it back.
std::wstring Quote(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

struct BoxSearch {
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
    wchar_t className[64] = L"";
    wchar_t title[256] = L"";
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, title, 256);
    if (wcscmp(className, L"#32770") == 0 && wcscmp(title, search->title) == 0 &&
        IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A message box's text is its static control 0xFFFF.
std::wstring BoxText(HWND box)
{
    wchar_t text[2048] = L"";
    SendDlgItemMessageW(box, 0xFFFF, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
    for (wchar_t* c = text; *c; ++c) {
        if (*c == L'\r' || *c == L'\n')
            *c = L' ';
    }
    return text;
}

int Run(int argc, wchar_t** argv)
{
    const wchar_t* boxTitle = nullptr;
    DWORD timeoutMs = 120000;
    int i = 0;
    for (; i < argc; ++i) {
        if (wcscmp(argv[i], L"--answer-box") == 0 && i + 1 < argc)
            boxTitle = argv[++i];
        else if (wcscmp(argv[i], L"--timeout") == 0 && i + 1 < argc)
            timeoutMs = wcstoul(argv[++i], nullptr, 10);
        else
            break;
    }
    if (i >= argc) {
        fwprintf(stderr, L"InstallCheck run: no command\n");
        return 1;
    }
    std::wstring commandLine;
    for (; i < argc; ++i)
        commandLine += (commandLine.empty() ? L"" : L" ") + Quote(argv[i]);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        fwprintf(stderr, L"InstallCheck run: cannot start %ls (error %lu)\n", commandLine.c_str(),
                 GetLastError());
        return 1;
    }
    CKernelHandle child(process.hProcess);
    CKernelHandle thread(process.hThread);  // not needed, only closed

    bool answered = false;
    const DWORD start = GetTickCount();
    for (;;) {
        if (WaitForSingleObject(child.Get(), 100) == WAIT_OBJECT_0)
            break;
        if (GetTickCount() - start > timeoutMs) {
            TerminateProcess(child.Get(), 1);
            WaitForSingleObject(child.Get(), 5000);
            wprintf(L"still running after %lu ms: ended\n", timeoutMs);
            return 1;
        }
        if (boxTitle && !answered) {
            BoxSearch search = {boxTitle, nullptr};
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                wprintf(L"message box: %ls\n", BoxText(search.found).c_str());
                fflush(stdout);
                SendDlgItemMessageW(search.found, IDOK, BM_CLICK, 0, 0);
                answered = true;
            }
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(child.Get(), &code);
    wprintf(L"exit code %lu\n", code);
    if (boxTitle && !answered) {
        wprintf(L"no message box titled \"%ls\" was shown\n", boxTitle);
        return 1;
    }
    return 0;
}

std::wstring StringValue(const std::vector<BYTE>& block, const wchar_t* language,
                         const wchar_t* name)
{
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%ls\\%ls", language, name);
    wchar_t* value = nullptr;
    UINT chars = 0;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &chars) || !value)
        return std::wstring();
    return std::wstring(value, wcsnlen(value, chars));
}

int Version(const wchar_t* file)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    if (!size) {
        fwprintf(stderr, L"InstallCheck version: %ls has no version resource (error %lu)\n", file,
                 GetLastError());
        return 1;
    }
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(file, 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        !fixed || length < sizeof(VS_FIXEDFILEINFO)) {
        fwprintf(stderr, L"InstallCheck version: cannot read the version of %ls\n", file);
        return 1;
    }
    wprintf(L"fixed %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
            HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));

    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translations), &length) &&
        translations && length >= sizeof(Translation)) {
        wchar_t language[16];
        swprintf(language, 16, L"%04X%04X", translations->language, translations->codePage);
        wprintf(L"FileVersion %ls\n", StringValue(block, language, L"FileVersion").c_str());
        wprintf(L"ProductVersion %ls\n", StringValue(block, language, L"ProductVersion").c_str());
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && wcscmp(argv[1], L"run") == 0)
        return Run(argc - 2, argv + 2);
    if (argc == 3 && wcscmp(argv[1], L"version") == 0)
        return Version(argv[2]);
    fwprintf(stderr, L"usage: InstallCheck run [--answer-box TITLE] [--timeout MS] COMMAND ...\n"
                     L"       InstallCheck version FILE\n");
    return 1;
}
