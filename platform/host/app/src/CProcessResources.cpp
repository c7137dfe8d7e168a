/*
 * Takes a snapshot of this process's resource counts: handles, threads, GDI and USER objects, and
 * private committed bytes. Describe formats two snapshots as before -> after pairs. Each count is
 * gathered on its own, and one that cannot be read comes out as 0.
 */
#include "CProcessResources.h"

#include <tlhelp32.h>
#include <wchar.h>

#include <vector>

#include "CHandle.h"

namespace {

DWORD ThreadsOfThisProcess()
{
    // A thread snapshot covers the threads of every process whatever the id argument, so they are
    // filtered by owner below.
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    DWORD count = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
         more = Thread32Next(snapshot.Get(), &entry))
        count += entry.th32OwnerProcessID == self;
    return count;
}

// The system's list of every open handle, counted for this process: some
// systems leave GetProcessHandleCount unanswered.
DWORD HandlesOfThisProcess()
{
    DWORD count = 0;
    // A zero count is also treated as unanswered and falls through to the system handle list.
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0)
        return count;

    // Layout of one entry in the system handle list; only the owner process id is read below.
    struct HandleEntry {
        ULONG ownerProcessId;
        UCHAR objectType;
        UCHAR flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    typedef LONG(WINAPI * QueryProc)(ULONG, PVOID, ULONG, PULONG);
    const ULONG kSystemHandleInformation = 16;
    auto query = reinterpret_cast<QueryProc>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    std::vector<BYTE> buffer(1 << 16);
    // Grows the buffer until the call succeeds, to the size the system asked for plus 4096, or to
    // double its size otherwise. Past 64 MB it gives up and returns 0.
    for (;;) {
        ULONG needed = 0;
        const LONG status = query(kSystemHandleInformation, buffer.data(),
                                  static_cast<ULONG>(buffer.size()), &needed);
        if (status == 0)
            break;
        if (buffer.size() > (64u << 20))
            return 0;
        buffer.resize(needed > buffer.size() ? needed + 4096 : buffer.size() * 2);
    }
    // The buffer starts with the entry count, followed by the entries.
    const ULONG entries = *reinterpret_cast<const ULONG*>(buffer.data());
    const HandleEntry* entry = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG));
    const ULONG self = GetCurrentProcessId();
    for (ULONG i = 0; i < entries; ++i)
        count += entry[i].ownerProcessId == self;
    return count;
}

// Committed memory that belongs to this process alone, region by region.
SIZE_T PrivateBytesOfThisProcess()
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    // Walks the address space from address 0, each region's end being the next start, until
    // VirtualQuery fails past the top.
    for (const BYTE* at = nullptr; VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
         at = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        // A zero-sized region would not advance at, so the walk stops there.
        if (region.RegionSize == 0)
            break;
    }
    return total;
}

}  // namespace

CProcessResources CProcessResources::Now()
{
    CProcessResources now;
    now.handles = HandlesOfThisProcess();
    now.threads = ThreadsOfThisProcess();
    now.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    now.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    now.privateBytes = PrivateBytesOfThisProcess();
    return now;
}

std::wstring CProcessResources::Describe(const CProcessResources& from, const CProcessResources& to)
{
    wchar_t text[256];
    // Each resource is printed as first -> second, for example "threads 3 -> 5".
    swprintf(text, 256,
             L"handles %lu -> %lu, threads %lu -> %lu, GDI objects %lu -> %lu, "
             L"USER objects %lu -> %lu, private bytes %lu -> %lu",
             from.handles, to.handles, from.threads, to.threads, from.gdiObjects, to.gdiObjects,
             from.userObjects, to.userObjects, static_cast<unsigned long>(from.privateBytes),
             static_cast<unsigned long>(to.privateBytes));
    return text;
}
