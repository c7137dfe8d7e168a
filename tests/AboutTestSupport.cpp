/*
 * Holds the fixed data and file helpers that the About box tests share: the driver package table,
 * the executable and system drivers folders, scratch folders that delete their own files, and
 * conversions between local calendar times and UTC file times. Tests set times through
 * LocalToFileTime and SetLastWriteTime, and ExpectedTimeText turns them back into the text the
 * report should show. BitmapPixels reads any bitmap back as 32-bit pixels.
 */
#include "AboutTestSupport.h"
#include "ProgramFolder.h"
#include "UniqueHandle.h"

#include <stdio.h>

namespace about_test {

// Order matters: tests build the expected report by walking this table from index 0, and their
// layouts name files by index.
const DriverFile kDriverFiles[7] = {
    {L"ModelBLdrHS.sys", L"3.1.2"},     {L"ModelBUsbLoader.sys", L"3.1.0"},
    {L"ModelBUsbDrv.sys", L"3.2.5"},    {L"ModelAUsbLoader.sys", L"2.0.9"},
    {L"ModelAUsbDrv.sys", L"2.1.14"},   {L"TrkUsbXp.sys", L"1.4.0"},
    {L"TrkFw0001.i51", L"5.0.1"},
};

std::wstring ExeFolder()
{
    return ProgramFolder();
}

std::wstring SystemDriversFolder()
{
    wchar_t system[MAX_PATH];
    // GetSystemDirectoryW gives no trailing backslash, so one is added before "drivers".
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, length) + L"\\drivers\\";
}

bool RunsUnderWow64()
{
    BOOL wow64 = FALSE;
    // A failed IsWow64Process call counts as not under WoW64.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

CScratchFolder::CScratchFolder(const std::wstring& parent)
{
    std::wstring base = parent;
    if (base.empty()) {
        wchar_t temp[MAX_PATH];
        DWORD length = GetTempPathW(MAX_PATH, temp);
        base.assign(temp, length);
    }
    // Shared by every scratch folder of the process, so each one gets a distinct number.
    static LONG counter = 0;
    // A folder under Z: is seen by the tests of every Wine prefix, whose
    // process ids are counted apart: a name is this folder's once made here.
    do {
        // A name such as "about-test-1234-3\" that already exists bumps the counter and is tried
        // again.
        m_path = base + L"about-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(InterlockedIncrement(&counter)) + L"\\";
    } while (!CreateDirectoryW(m_path.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

CScratchFolder::~CScratchFolder()
{
    WIN32_FIND_DATAW found;
    CFindHandle find(FindFirstFileW((m_path + L"*").c_str(), &found));
    if (find) {
        do {
            // Only files are deleted, so a subfolder left inside makes RemoveDirectoryW fail.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((m_path + found.cFileName).c_str());
        } while (FindNextFileW(find.Get(), &found));
    }
    RemoveDirectoryW(m_path.c_str());
}

bool CScratchFolder::Copy(const std::wstring& from, const wchar_t* name) const
{
    return CopyFileW(from.c_str(), (m_path + name).c_str(), FALSE) != FALSE;
}

FILETIME LocalToFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME fields = {};
    fields.wYear = year;
    fields.wMonth = month;
    fields.wDay = day;
    fields.wHour = hour;
    fields.wMinute = minute;
    fields.wSecond = second;
    FILETIME local = {}, utc = {};
    // The fields are read as local time and only then shifted to UTC, so 09:05:30 local comes back
    // as 09:05:30 from ExpectedTimeText.
    SystemTimeToFileTime(&fields, &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

bool SetLastWriteTime(const std::wstring& path, const FILETIME& time)
{
    CKernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    return file && SetFileTime(file.Get(), nullptr, nullptr, &time);
}

bool GetLastWriteTime(const std::wstring& path, FILETIME& time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    time = data.ftLastWriteTime;
    return true;
}

std::wstring ExpectedTimeText(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME fields;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &fields))
        return L"?";
    wchar_t text[32];
    // Two-digit year: 7 March 2006 gives "03/07/06 09:05:30".
    swprintf(text, 32, L"%02u/%02u/%02u %02u:%02u:%02u", fields.wMonth, fields.wDay,
             fields.wYear % 100, fields.wHour, fields.wMinute, fields.wSecond);
    return text;
}

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

std::vector<DWORD> BitmapPixels(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info = TopDown32(width, height);
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    // GetDIBits returns the number of rows copied; anything short of all of them gives an empty
    // vector.
    if (GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        return {};
    // Drops the unused top byte so that pixels compare as 0x00RRGGBB.
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

}  // namespace about_test
