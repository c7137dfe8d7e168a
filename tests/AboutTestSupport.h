// Files, folders and times for the About box's tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace about_test {

// The driver package as the build makes it: file name and the three-part
// product version that the report shows.
struct DriverFile {
    const wchar_t* name;
    const wchar_t* version;
};
extern const DriverFile kDriverFiles[7];

// A fresh folder that is removed with everything in it; path ends with '\'.
class CScratchFolder {
public:
    explicit CScratchFolder(const std::wstring& parent = std::wstring());
    ~CScratchFolder();
    const std::wstring& Path() const { return m_path; }
    bool Copy(const std::wstring& from, const wchar_t* name) const;

private:
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    std::wstring m_path;
};

std::wstring ExeFolder();

// "<system directory>\drivers\", the folder where the tracker's installer put
// its package: on 64-bit Windows the native one, which this 32-bit process
// reaches through it only inside a CNativeFileSystem scope.
std::wstring SystemDriversFolder();

// Turns the file system's redirection of system32 off for this thread while
// it lasts, on 64-bit Windows; on 32-bit Windows there is none to turn off.
// The tests' own way to the native system folder, apart from the report's.
class CNativeFileSystem {
public:
    CNativeFileSystem() : m_off(Wow64DisableWow64FsRedirection(&m_previous) != FALSE) {}
    ~CNativeFileSystem()
    {
        if (m_off)
            Wow64RevertWow64FsRedirection(m_previous);
    }

private:
    CNativeFileSystem(const CNativeFileSystem&) = delete;
    CNativeFileSystem& operator=(const CNativeFileSystem&) = delete;
    PVOID m_previous = nullptr;
    bool m_off;
};

// True for this 32-bit process on 64-bit Windows.
bool RunsUnderWow64();
// UTC file time of a local calendar time.
FILETIME LocalToFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);
bool SetLastWriteTime(const std::wstring& path, const FILETIME& time);
bool GetLastWriteTime(const std::wstring& path, FILETIME& time);
// "mm/dd/yy HH:MM:SS" of the local time of a UTC file time, made without
// the runtime's calendar, as the expected text of the report.
std::wstring ExpectedTimeText(const FILETIME& utc);

// A 32-bit top-down bitmap header of the given size.
BITMAPINFO TopDown32(int width, int height);
// A bitmap's pixels as 0x00RRGGBB, top row first; empty when they cannot be read.
std::vector<DWORD> BitmapPixels(HDC dc, HBITMAP bitmap, int width, int height);

}  // namespace about_test
