// Loads and frees a library that does nothing, many times in this process,
// and prints the handles that the cycles left open, by object type: what a
// statically linked C++ runtime keeps of each load. Handles are found by
// probing their values, since Wine answers GetProcessHandleCount with 0.
//
//     RuntimeHandlesBench.exe [--cycles N]   (default 50)
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <set>
#include <string>

namespace {

typedef NTSTATUS(NTAPI* QueryObjectProc)(HANDLE, ULONG, PVOID, ULONG, PULONG);
const ULONG kObjectTypeInformation = 2;
const ULONG_PTR kLastHandleValue = 0x10000;

std::set<ULONG_PTR> OpenHandles()
{
    std::set<ULONG_PTR> handles;
    for (ULONG_PTR value = 4; value < kLastHandleValue; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            handles.insert(value);
    }
    return handles;
}

std::wstring TypeOf(ULONG_PTR value)
{
    static const auto query = reinterpret_cast<QueryObjectProc>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    alignas(8) BYTE buffer[1024];
    ULONG length = 0;
    if (!query || query(reinterpret_cast<HANDLE>(value), kObjectTypeInformation, buffer,
                        sizeof(buffer), &length) < 0)
        return L"unknown";
    const UNICODE_STRING& name = *reinterpret_cast<const UNICODE_STRING*>(buffer);
    return std::wstring(name.Buffer, name.Length / sizeof(wchar_t));
}

// The first cycle is left out: it loads what stays for the process's life.
bool Measure(const wchar_t* library, const wchar_t* what, int cycles)
{
    HMODULE first = LoadLibraryW(library);
    if (!first) {
        wprintf(L"%ls: cannot load %ls (error %lu)\n", what, library, GetLastError());
        return false;
    }
    FreeLibrary(first);
    const std::set<ULONG_PTR> before = OpenHandles();
    for (int i = 0; i < cycles; ++i) {
        HMODULE module = LoadLibraryW(library);
        if (!module) {
            wprintf(L"%ls: load %d failed (error %lu)\n", what, i + 2, GetLastError());
            return false;
        }
        FreeLibrary(module);
    }
    std::map<std::wstring, int> kept;
    int total = 0;
    for (ULONG_PTR value : OpenHandles()) {
        if (!before.count(value)) {
            ++kept[TypeOf(value)];
            ++total;
        }
    }
    wprintf(L"%-52ls %4d handles kept over %d cycles, %.2f per cycle", what, total, cycles,
            double(total) / cycles);
    const wchar_t* separator = L": ";
    for (const auto& type : kept) {
        wprintf(L"%ls%d %ls", separator, type.second, type.first.c_str());
        separator = L", ";
    }
    wprintf(L"\n");
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int cycles = 50;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--cycles") == 0 && i + 1 < argc && _wtoi(argv[i + 1]) > 0) {
            cycles = _wtoi(argv[++i]);
        } else {
            fwprintf(stderr, L"usage: RuntimeHandlesBench.exe [--cycles N]\n");
            return 1;
        }
    }
    const bool plain = Measure(L"NothingLibrary.dll", L"do-nothing C++ library (-static, posix threads)", cycles);
    const bool released = Measure(L"NothingLibraryReleasing.dll",
                                  L"the same, closing its thread record at unload", cycles);
    return plain && released ? 0 : 1;
}
