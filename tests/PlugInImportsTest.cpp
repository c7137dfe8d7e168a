// The oldest Windows the plug-in runs on is Vista. The suite cannot run an
// older Windows, so the evidence is the plug-in's import table: a function
// that Vista lacks would keep the plug-in from loading there at all. The
// table below lists functions newer than Vista that a MinGW build, its static
// runtimes among it, could come to import; each row gives the first Windows
// that has it, as the function's reference page on Microsoft Learn states it
// ("Minimum supported client").
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "ProgramFolder.h"

namespace {

struct NewerFunction {
    const char* name;
    const char* firstWindows;
};

const NewerFunction kNewerThanVista[] = {
    {"TryAcquireSRWLockExclusive", "Windows 7"},
    {"TryAcquireSRWLockShared", "Windows 7"},
    {"GetLogicalProcessorInformationEx", "Windows 7"},
    {"GetCurrentProcessorNumberEx", "Windows 7"},
    {"SetThreadGroupAffinity", "Windows 7"},
    {"GetThreadGroupAffinity", "Windows 7"},
    {"QueryUnbiasedInterruptTime", "Windows 7"},
    {"PowerCreateRequest", "Windows 7"},
    {"AddDllDirectory", "Windows 8 (Windows 7 with KB2533623)"},
    {"SetDefaultDllDirectories", "Windows 8 (Windows 7 with KB2533623)"},
    {"CreateFile2", "Windows 8"},
    {"GetSystemTimePreciseAsFileTime", "Windows 8"},
    {"WaitOnAddress", "Windows 8"},
    {"WakeByAddressSingle", "Windows 8"},
    {"WakeByAddressAll", "Windows 8"},
    {"GetCurrentThreadStackLimits", "Windows 8"},
    {"SetThreadInformation", "Windows 8"},
    {"SetThreadDescription", "Windows 10, version 1607"},
    {"GetThreadDescription", "Windows 10, version 1607"},
};

struct Import {
    std::string library, function;
};

// The imports by name of a module mapped without its references resolved.
std::vector<Import> ImportsOf(HMODULE module)
{
    std::vector<Import> imports;
    BYTE* base = reinterpret_cast<BYTE*>(reinterpret_cast<UINT_PTR>(module) & ~static_cast<UINT_PTR>(3));
    auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         dir.VirtualAddress && desc->Name; ++desc) {
        const char* library = reinterpret_cast<const char*>(base + desc->Name);
        const DWORD names = desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk;
        for (auto thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + names); thunk->u1.AddressOfData; ++thunk) {
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal))
                continue;
            auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
            imports.push_back({library, reinterpret_cast<const char*>(byName->Name)});
        }
    }
    return imports;
}

TEST(PlugInImports, NameNoFunctionThatWindowsVistaLacks)
{
    const std::wstring path = BesideProgram(L"Digitize_Vantorel.rhp");
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    const std::vector<Import> imports = ImportsOf(module);
    FreeLibrary(module);
    ASSERT_GT(imports.size(), 20u) << "the import table was read";

    for (const Import& import : imports) {
        // An API set library is itself a Windows 7 invention.
        EXPECT_NE(_strnicmp(import.library.c_str(), "api-ms-win-", 11), 0) << import.library;
        for (const NewerFunction& newer : kNewerThanVista)
            EXPECT_STRNE(import.function.c_str(), newer.name)
                << "from " << import.library << ": first in " << newer.firstWindows;
    }
    // What Windows XP lacks and Vista has is allowed, and is really used.
    bool usesVistaLocks = false;
    for (const Import& import : imports)
        usesVistaLocks |= import.function == "AcquireSRWLockExclusive";
    EXPECT_TRUE(usesVistaLocks) << "the table read is the plug-in's";
}

}  // namespace
