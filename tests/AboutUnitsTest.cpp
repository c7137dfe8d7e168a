// The About box's pieces that need no host: file times, the driver report on
// whole and partial layouts, the registry reads, the library versions, and
// the banner's palette and drawing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "AboutTestSupport.h"
#include "CColorStatic.h"
#include "DriverReport.h"
#include "FileTimeText.h"
#include "FileVersionSearch.h"
#include "GdiHandles.h"
#include "LibraryVersions.h"
#include "RegistryText.h"
#include "aboutres.h"

using namespace about_test;

namespace {

// These are an 8-bit and a 4-bit bitmap resource; the palette test expects 256 and 16 table
// entries from them.
const UINT kPalette8 = 201;  // tests/fixtures/about_units.rc
const UINT kPalette4 = 202;

std::wstring DriverPackage(const wchar_t* name)
{
    // The built driver package lies in a drivers subfolder beside the test executable.
    return ExeFolder() + L"drivers\\" + name;
}

// The local-time text of the zero time value, 1 January 1970 00:00:00 UTC.
std::wstring ZeroTimeText()
{
    ULARGE_INTEGER epoch;
    epoch.QuadPart = 116444736000000000ULL;
    FILETIME utc = {epoch.LowPart, epoch.HighPart};
    return ExpectedTimeText(utc);
}

TEST(FileTimeText, FormatsLocalTimeOrFailsWithoutText)
{
    // With every bit set, this time lies past anything the system's calendar conversion can take.
    FILETIME beyondCalendar = {0xFFFFFFFFu, 0xFFFFFFFFu};
    // Years before 1900 are expected to succeed with the zero time's text, while later years past
    // the runtime's range fail with E_INVALIDARG.
    const struct {
        const char* what;
        FILETIME time;
        HRESULT result;
        std::wstring text;
    } cases[] = {
        {"7 March 2006", LocalToFileTime(2006, 3, 7, 9, 5, 30), S_OK, L"03/07/06 09:05:30"},
        {"a year before 1900", LocalToFileTime(1850, 6, 1, 12, 0, 0), S_OK, ZeroTimeText()},
        {"after the runtime's last year", LocalToFileTime(3001, 6, 1, 12, 0, 0), E_INVALIDARG,
         L""},
        {"beyond the system calendar", beyondCalendar, E_INVALIDARG, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from "stale" shows that a failure empties the text rather than leaving it as it
        // was.
        std::wstring text = L"stale";
        EXPECT_EQ(FormatFileTime(c.time, text), c.result);
        EXPECT_EQ(text, c.text);
    }
}

// A layout of the drivers folder: which files of the package are there and
// which one stands there without a version resource.
struct DriverLayout {
    const char* what;
    std::vector<int> absent;  // indices into kDriverFiles
    // That file is copied from fixture_no_version.dll under the driver's name, so it is present
    // yet left out of the expected report.
    int unversioned;          // index, or -1
};

TEST(DriverReport, ListsPresentVersionedFilesInTableOrder)
{
    // The "none" layout leaves the folder empty and expects an empty report.
    const DriverLayout layouts[] = {
        {"all seven", {}, -1},
        {"none", {0, 1, 2, 3, 4, 5, 6}, -1},
        {"two absent", {1, 6}, -1},
        {"one without version resource", {}, 5},
    };
    // Every copy gets this time, so each expected line ends in the same text.
    const FILETIME written = LocalToFileTime(2006, 3, 7, 9, 5, 30);
    for (const DriverLayout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        CScratchFolder folder;
        std::wstring expected;
        for (int i = 0; i < 7; ++i) {
            const DriverFile& file = kDriverFiles[i];
            bool absent = false;
            for (int index : layout.absent)
                absent = absent || index == i;
            if (absent)
                continue;
            const std::wstring source = i == layout.unversioned
                                            ? ExeFolder() + L"fixture_no_version.dll"
                                            : DriverPackage(file.name);
            ASSERT_TRUE(folder.Copy(source, file.name));
            ASSERT_TRUE(SetLastWriteTime(folder.Path() + file.name, written));
            // Each line is name, colon, tab, version, tab, time, CRLF, e.g.
            // "TrkUsbXp.sys:\t1.4.0\t03/07/06 09:05:30\r\n".
            if (i != layout.unversioned)
                expected += std::wstring(file.name) + L":\t" + file.version +
                            L"\t03/07/06 09:05:30\r\n";
        }
        EXPECT_EQ(BuildDriverReport({folder.Path()}), expected);
    }
}

// A time that the runtime's calendar cannot take costs the file its time text
// and nothing else. Only a file system with 64-bit times (tmpfs under Z:) can
// hold such a file.
TEST(DriverReport, FileWithUnformattableTimeKeepsItsLine)
{
    // The folder goes under Z:\dev\shm\, which is on tmpfs; a failed copy there means that folder
    // cannot be written.
    CScratchFolder folder(L"Z:\\dev\\shm\\");
    const std::wstring path = folder.Path() + L"TrkUsbXp.sys";
    ASSERT_TRUE(folder.Copy(DriverPackage(L"TrkUsbXp.sys"), L"TrkUsbXp.sys"))
        << "no writable Z:\\dev\\shm";
    const FILETIME farFuture = LocalToFileTime(3001, 6, 1, 12, 0, 0);
    FILETIME stored = {};
    // The time is read back and compared, so a file system that stores a different time skips the
    // test instead of failing it.
    if (!SetLastWriteTime(path, farFuture) || !GetLastWriteTime(path, stored) ||
        CompareFileTime(&stored, &farFuture) != 0)
        GTEST_SKIP() << "the file system cannot hold a last-write time in the year 3001";

    // The line keeps its name and version; only the time between the last tab and the CRLF is
    // empty.
    EXPECT_EQ(BuildDriverReport({folder.Path()}), L"TrkUsbXp.sys:\t1.4.0\t\r\n");
}

// Two folders, as under WoW64 the native drivers folder and the 32-bit one:
// the first folder that holds a file gives its line, and only that one.
TEST(DriverReport, FirstFolderHoldingAFileGivesItsLine)
{
    enum Copy { None, Package, OtherVersion, NoVersion };
    // Each kind maps to a source copied under the one name TrkUsbXp.sys, so the copies differ only
    // in their version resource.
    const auto source = [](Copy copy) {
        return copy == Package        ? DriverPackage(L"TrkUsbXp.sys")
               : copy == OtherVersion ? ExeFolder() + L"fixture_version_10_20.dll"
                                      : ExeFolder() + L"fixture_no_version.dll";
    };
    const std::wstring package = L"TrkUsbXp.sys:\t1.4.0\t03/07/06 09:05:30\r\n";
    const std::wstring other = L"TrkUsbXp.sys:\t11.21.301\t03/07/06 09:05:30\r\n";
    // The first folder's file wins even without a version resource: that case expects an empty
    // report though the second folder holds the package.
    const struct {
        const char* what;
        Copy first, second;
        std::wstring report;
    } cases[] = {
        {"first only", Package, None, package},
        {"second only", None, Package, package},
        {"both, the first's version", Package, OtherVersion, package},
        {"both, the first's other version", OtherVersion, Package, other},
        {"the first without version resource", NoVersion, Package, L""},
        {"the second without version resource", Package, NoVersion, package},
        {"neither", None, None, L""},
    };
    const FILETIME written = LocalToFileTime(2006, 3, 7, 9, 5, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh folders for each case, so no file is left over from the case before.
        CScratchFolder first, second;
        const struct {
            const CScratchFolder& folder;
            Copy copy;
        } places[] = {{first, c.first}, {second, c.second}};
        for (const auto& place : places) {
            if (place.copy == None)
                continue;
            ASSERT_TRUE(place.folder.Copy(source(place.copy), L"TrkUsbXp.sys"));
            ASSERT_TRUE(SetLastWriteTime(place.folder.Path() + L"TrkUsbXp.sys", written));
        }
        EXPECT_EQ(BuildDriverReport({first.Path(), second.Path()}), c.report);
    }

    // The package split over both folders still reads in table order.
    CScratchFolder first, second;
    std::wstring expected;
    for (int i = 0; i < 7; ++i) {
        // Even indices go to the first folder and odd ones to the second; the report must still
        // follow kDriverFiles order, not folder order.
        const CScratchFolder& folder = i % 2 ? second : first;
        ASSERT_TRUE(folder.Copy(DriverPackage(kDriverFiles[i].name), kDriverFiles[i].name));
        ASSERT_TRUE(SetLastWriteTime(folder.Path() + kDriverFiles[i].name, written));
        expected += std::wstring(kDriverFiles[i].name) + L":\t" + kDriverFiles[i].version +
                    L"\t03/07/06 09:05:30\r\n";
    }
    EXPECT_EQ(BuildDriverReport({first.Path(), second.Path()}), expected);
}

// A file written into the system's drivers folder as this process names it,
// with the file system's redirection off (the native folder) or on (the
// 32-bit one on 64-bit Windows), and removed again, with the folder if it
// had to be made.
class CDriversFolderMarker {
public:
    // Members are set up in declaration order (m_native, m_folder, m_path), so m_path can be built
    // from m_folder.
    CDriversFolderMarker(bool native, const std::wstring& name)
        : m_native(native), m_folder(SystemDriversFolder()), m_path(m_folder + name)
    {
        // Redirection is off only while scope lives, which is to the end of the constructor; the
        // path text is the same either way, only where it leads changes.
        std::optional<CNativeFileSystem> scope;
        if (m_native)
            scope.emplace();
        // This succeeds only when the folder did not exist, so the destructor removes only a
        // folder made here.
        m_madeFolder = CreateDirectoryW(m_folder.c_str(), nullptr) != FALSE;
        // CREATE_NEW fails on an existing file, so m_written stays false and the destructor never
        // deletes a file this marker did not make.
        CKernelHandle file(CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        m_written = file.IsValid();
    }
    ~CDriversFolderMarker()
    {
        // Removal runs under the same redirection as the write, so the same path reaches the same
        // file.
        std::optional<CNativeFileSystem> scope;
        if (m_native)
            scope.emplace();
        if (m_written)
            DeleteFileW(m_path.c_str());
        if (m_madeFolder)
            RemoveDirectoryW(m_folder.c_str());
    }
    bool Written() const { return m_written; }

private:
    CDriversFolderMarker(const CDriversFolderMarker&) = delete;
    CDriversFolderMarker& operator=(const CDriversFolderMarker&) = delete;
    bool m_native;
    std::wstring m_folder, m_path;
    bool m_madeFolder = false;
    bool m_written = false;
};

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// On 32-bit Windows the one folder of old, text and all. Under WoW64 the
// native drivers folder comes first and the 32-bit one second; this test
// finds them with redirection turned off and on, not by the names the report
// uses for them.
TEST(DriverReport, DirectoriesAreTheNativeDriversFolderThenThe32BitOne)
{
    const std::vector<std::wstring> directories = DriverDirectories();
    // Without WoW64, exactly one entry is expected: the drivers folder under GetSystemDirectoryW.
    if (!RunsUnderWow64()) {
        EXPECT_EQ(directories, std::vector<std::wstring>{SystemDriversFolder()});
        return;
    }
    ASSERT_EQ(directories.size(), 2u);
    const struct {
        const char* what;
        bool native;
        size_t index;
    } folders[] = {{"native", true, 0}, {"32-bit", false, 1}};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.what);
        // The process id keeps markers of tests run at once apart, since CREATE_NEW would fail on
        // another run's file.
        const std::wstring name =
            L"about-test-marker-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
        CDriversFolderMarker marker(f.native, name);
        ASSERT_TRUE(marker.Written());
        // Each marker must show through exactly one entry: the native one at index 0, the 32-bit
        // one at index 1.
        for (size_t i = 0; i < directories.size(); ++i) {
            EXPECT_EQ(Exists(directories[i] + name), i == f.index)
                << std::string(directories[i].begin(), directories[i].end());
        }
    }
}

class RegistryReads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the key keeps parallel runs apart, and deleting the tree first means
        // each test starts without a leftover key.
        m_root = L"Software\\VantorelTests\\AboutRegistry-" +
                 std::to_wstring(GetCurrentProcessId());
        RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str()); }

    void Write(const std::wstring& key, const wchar_t* value, DWORD type, const void* data,
               DWORD bytes)
    {
        CUniqueHandle<RegistryKeyTraits> handle;
        // Creates the key and any missing keys between it and m_root.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (m_root + key).c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, handle.Receive(), nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(handle.Get(), value, 0, type, static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
    }
    void WriteText(const std::wstring& key, const wchar_t* value, const std::wstring& text)
    {
        // The byte count includes the terminator: "4.0" is four wide characters, 8 bytes.
        Write(key, value, REG_SZ, text.c_str(),
              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring m_root;
};

TEST_F(RegistryReads, TextIsAllOrNothing)
{
    const std::wstring s99(99, L'a'), s100(100, L'b'), s150(150, L'c');
    const DWORD number = 7;
    // The expected limit is 100 wide characters with the terminator: 99 plus terminator (200
    // bytes) reads back, 100 plus terminator (202 bytes) reads as empty. Text stored without a
    // terminator reads back when one still fits, and types other than the two text types read as
    // empty.
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD bytes;
        std::wstring expected;
    } cases[] = {
        {"text", REG_SZ, L"C:\\Host\\", 18, L"C:\\Host\\"},
        {"expandable text", REG_EXPAND_SZ, L"C:\\Host\\", 18, L"C:\\Host\\"},
        {"99 characters and terminator", REG_SZ, s99.c_str(), 200, s99},
        {"100 characters and terminator", REG_SZ, s100.c_str(), 202, L""},
        {"150 characters", REG_SZ, s150.c_str(), 302, L""},
        {"stored without terminator", REG_SZ, L"C:\\Hx", 10, L"C:\\Hx"},
        {"100 characters without terminator", REG_SZ, s100.c_str(), 200, L""},
        {"a number", REG_DWORD, &number, sizeof(number), L""},
        {"bytes", REG_BINARY, "C:\\Host\\", 8, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same value name, so each one overwrites the one before.
        Write(L"\\Values", L"V", c.type, c.data, c.bytes);
        EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_root + L"\\Values", L"V"), c.expected);
    }
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_root + L"\\Values", L"Missing"), L"");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_root + L"\\NoSuchKey", L"V"), L"");
}

TEST_F(RegistryReads, InstallDirectoryFollowsMostRecent)
{
    // The directory comes from Path under root\<MostRecent>\Install; with MostRecent or that key
    // missing, it is empty.
    EXPECT_EQ(ReadHostInstallDirectory(HKEY_CURRENT_USER, m_root.c_str()), L"");

    WriteText(L"", L"MostRecent", L"4.0");
    EXPECT_EQ(ReadHostInstallDirectory(HKEY_CURRENT_USER, m_root.c_str()), L"");
    WriteText(L"\\4.0\\Install", L"Path", L"C:\\Host\\");
    EXPECT_EQ(ReadHostInstallDirectory(HKEY_CURRENT_USER, m_root.c_str()), L"C:\\Host\\");

    // An overlong version name must not be cut down to one that exists.
    const std::wstring cut(99, L'v');
    // A key named by 99 v's exists with a path, and MostRecent names 104 v's; the empty result
    // shows the name is not clipped to reach that key.
    WriteText(L"\\" + cut + L"\\Install", L"Path", L"C:\\Wrong\\");
    WriteText(L"", L"MostRecent", cut + L"vvvvv");
    EXPECT_EQ(ReadHostInstallDirectory(HKEY_CURRENT_USER, m_root.c_str()), L"");
}

TEST(LibraryVersions, FoundOrTheDirectoryLookedIn)
{
    // One folder holds both libraries, one is empty, and one holds a file without a version
    // resource under the tracker library's name.
    CScratchFolder found, empty, unversioned;
    ASSERT_TRUE(found.Copy(ExeFolder() + L"TKSU.dll", L"TKSU.dll"));
    ASSERT_TRUE(found.Copy(ExeFolder() + L"ZeDezIRU.dll", L"ZeDezIRU.dll"));
    ASSERT_TRUE(unversioned.Copy(ExeFolder() + L"fixture_no_version.dll", L"TKSU.dll"));
    // On a miss the version field carries the directory that was searched and the special build is
    // empty, as the absent, unversioned and no-separator cases expect.
    const struct {
        const char* what;
        const wchar_t* pattern;
        std::wstring directory;
        std::wstring version;
        std::wstring specialBuild;
    } cases[] = {
        {"tracker library", L"TKS*.dll", found.Path(), L"4.2.0.17", L"Simulated"},
        {"trace library", L"ZeDezIR*.dll", found.Path(), L"1.6.3.0", L"Trace sim"},
        {"absent", L"TKS*.dll", empty.Path(), empty.Path(), L""},
        {"no version resource", L"TKS*.dll", unversioned.Path(), unversioned.Path(), L""},
        // The pattern is put right after the directory text.
        {"no separator", L"ZeDezIR*.dll", found.Path().substr(0, found.Path().size() - 1),
         found.Path().substr(0, found.Path().size() - 1), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryVersion library = ReadLibraryVersion(c.pattern, c.directory);
        EXPECT_EQ(library.version, c.version);
        EXPECT_EQ(library.specialBuild, c.specialBuild);
    }
}

TEST(FindFileVersion, GivesTheTimeOfTheFileFound)
{
    CScratchFolder folder;
    ASSERT_TRUE(folder.Copy(DriverPackage(L"TrkFw0001.i51"), L"TrkFw0001.i51"));
    ASSERT_TRUE(SetLastWriteTime(folder.Path() + L"TrkFw0001.i51",
                                 LocalToFileTime(2019, 12, 31, 23, 59, 58)));
    // These choose the string table and the extra string that FindFileVersion reads.
    VersionDetails details;
    details.translation = L"040904B0";
    details.extraKey = L"SpecialBuild";
    std::wstring time;
    ASSERT_TRUE(FindFileVersion(L"TrkFw*.i51", folder.Path(), details, time));
    EXPECT_EQ(time, L"12/31/19 23:59:58");
    EXPECT_EQ(details.productVersionNumbers, L"5.0.1");
    EXPECT_EQ(details.productVersion, L"5.0.1.22");

    VersionDetails untouched;
    untouched.productVersion = L"kept";
    // A miss leaves the details as they were and empties the time text.
    EXPECT_FALSE(FindFileVersion(L"None*.sys", folder.Path(), untouched, time));
    EXPECT_EQ(untouched.productVersion, L"kept");
    EXPECT_EQ(time, L"");
}

// Colour table of a bitmap resource of this executable, read from the
// resource itself.
std::vector<RGBQUAD> ResourceColourTable(UINT id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_BITMAP);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    // A resource that gives no data yields an empty table.
    if (!data)
        return {};
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    // A biClrUsed of 0 means the full table for the bit depth: 8 bits give 1 << 8 = 256 entries, 4
    // bits give 16.
    const DWORD count = header->biClrUsed ? header->biClrUsed : (1u << header->biBitCount);
    // In a bitmap resource the colour table follows the header directly, at biSize bytes from the
    // start.
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(data + header->biSize);
    return std::vector<RGBQUAD>(table, table + count);
}

std::vector<PALETTEENTRY> Entries(HPALETTE palette)
{
    // Asking for 0 entries with no buffer returns the palette's entry count.
    const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(count);
    if (count)
        GetPaletteEntries(palette, 0, count, entries.data());
    return entries;
}

TEST(BannerPalette, HalftoneForTrueColourTheTableOtherwise)
{
    CColorStatic banner;
    // The banner, 363 x 66, is expected to get a palette equal entry by entry to a fresh halftone
    // palette.
    ASSERT_TRUE(banner.LoadBitmapResource(GetModuleHandleW(nullptr), IDB_BANNER));
    EXPECT_EQ(banner.m_nBitmapWidth, 363);
    EXPECT_EQ(banner.m_nBitmapHeight, 66);
    const CPaletteHandle halftone(CreateHalftonePalette(CWindowDC(nullptr)));
    const std::vector<PALETTEENTRY> expected = Entries(halftone.Get());
    const std::vector<PALETTEENTRY> actual = Entries(banner.Palette());
    ASSERT_EQ(actual.size(), expected.size());
    // memcmp compares all four bytes of each entry, flags included.
    EXPECT_EQ(memcmp(actual.data(), expected.data(), actual.size() * sizeof(PALETTEENTRY)), 0);

    const struct {
        UINT id;
        size_t entries;
    } tables[] = {{kPalette8, 256}, {kPalette4, 16}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.id);
        CColorStatic control;
        ASSERT_TRUE(control.LoadBitmapResource(GetModuleHandleW(nullptr), t.id));
        const std::vector<RGBQUAD> table = ResourceColourTable(t.id);
        const std::vector<PALETTEENTRY> entries = Entries(control.Palette());
        ASSERT_EQ(table.size(), t.entries);
        ASSERT_EQ(entries.size(), t.entries);
        // Each palette entry copies the table colour at the same index, with flags 0.
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].peRed, table[i].rgbRed) << i;
            EXPECT_EQ(entries[i].peGreen, table[i].rgbGreen) << i;
            EXPECT_EQ(entries[i].peBlue, table[i].rgbBlue) << i;
            EXPECT_EQ(entries[i].peFlags, 0) << i;
        }
    }

    CColorStatic missing;
    // Loading an id with no resource fails but still records the id, and leaves no palette and a
    // zero width.
    EXPECT_FALSE(missing.LoadBitmapResource(GetModuleHandleW(nullptr), 4999));
    EXPECT_EQ(missing.m_nBitmapId, 4999u);
    EXPECT_EQ(missing.Palette(), nullptr);
    EXPECT_EQ(missing.m_nBitmapWidth, 0);
}

// A 32-bit top-down surface to draw into and read back.
class CSurface {
public:
    // Members are set up in declaration order: m_bits and m_dc are ready before CreateBits fills
    // m_bits and makes the bitmap, and m_select then puts the bitmap into the DC.
    CSurface(int width, int height)
        : m_width(width),
          m_height(height),
          m_bitmap(CreateBits(m_dc.Get(), width, height, m_bits)),
          m_select(m_dc.Get(), m_bitmap.Get())
    {
    }
    // Writes straight into the section's memory, not through GDI.
    void Fill(DWORD pixel) { std::fill(m_bits, m_bits + m_width * m_height, pixel); }
    DWORD At(int x, int y) const
    {
        // GdiFlush makes batched GDI drawing reach the bits before they are read.
        GdiFlush();
        // Rows run top-down, so pixel (x, y) sits at y * width + x; the top byte is masked off.
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }
    HDC Dc() const { return m_dc.Get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    static HBITMAP CreateBits(HDC dc, int width, int height, DWORD*& bits)
    {
        BITMAPINFO info = TopDown32(width, height);
        return CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits),
                                nullptr, 0);
    }

    // In this order: the bitmap leaves the context before either goes.
    int m_width, m_height;
    // Declared before m_bitmap so that its nullptr is set before CreateBits writes the section's
    // address into it.
    DWORD* m_bits = nullptr;
    CMemoryDC m_dc;
    CBitmapHandle m_bitmap;
    CSelectObject m_select;
};

// Fill colour: any pixel that the draw does not touch must still hold it afterwards.
const DWORD kMarker = 0xFF00FF;

// The bitmap's pixels as 0x00RRGGBB, top row first.
std::vector<DWORD> Pixels(HBITMAP bitmap, int width, int height)
{
    return BitmapPixels(CWindowDC(nullptr), bitmap, width, height);
}

TEST(BannerDrawing, CentredWithTruncatingHalvesOrAtTheOrigin)
{
    CColorStatic banner;
    ASSERT_TRUE(banner.LoadBitmapResource(GetModuleHandleW(nullptr), IDB_BANNER));
    // Reference pixels taken from the loaded bitmap itself.
    const std::vector<DWORD> original = Pixels(banner.m_bitmap.Get(), 363, 66);
    ASSERT_EQ(original.size(), 363u * 66u);

    // The expected offset is the control's half minus the bitmap's half, each halved by
    // truncation: 400/2 - 363/2 = 200 - 181 = 19 and 100/2 - 66/2 = 50 - 33 = 17. A negative
    // offset cuts off the bitmap's top rows; without centring, the bitmap sits at the origin and
    // is clipped.
    const struct {
        int width, height;
        bool centre;
        int x, y;  // where the bitmap's top-left pixel lands
    } cases[] = {
        {363, 66, true, 0, 0},
        {400, 100, true, 19, 17},
        {366, 56, true, 2, -5},   // the About box's control: rows cut evenly
        {364, 51, true, 1, -8},   // odd surplus: 25/2 - 33 = -8 by truncation
        {300, 40, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // The one loaded banner is reused for every case, with only its centring switched.
        banner.m_bCenter = c.centre;
        CSurface control(c.width, c.height);
        control.Fill(kMarker);
        DRAWITEMSTRUCT item = {};
        item.hDC = control.Dc();
        item.rcItem = {0, 0, c.width, c.height};
        banner.DrawItem(item);
        // Mismatches are counted rather than checked pixel by pixel, so a failing case reports one
        // number.
        int mismatches = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int bx = x - c.x, by = y - c.y;
                const bool inside = bx >= 0 && by >= 0 && bx < 363 && by < 66;
                const DWORD expected = inside ? original[by * 363 + bx] : kMarker;
                mismatches += control.At(x, y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(BannerControl, ColourRequestGetsTheBackgroundOfConstruction)
{
    CColorStatic banner;
    CSurface surface(4, 4);
    // The brush is expected to have the button face colour of construction time, and the DC gets
    // that background with black text.
    HBRUSH brush = banner.CtlColor(surface.Dc(), CTLCOLOR_STATIC);
    LOGBRUSH description = {};
    ASSERT_EQ(GetObjectW(brush, sizeof(description), &description), (int)sizeof(description));
    EXPECT_EQ(description.lbColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetBkColor(surface.Dc()), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetTextColor(surface.Dc()), RGB(0, 0, 0));

    // Without its bitmap the control shows its background.
    CSurface control(10, 6);
    control.Fill(kMarker);
    DRAWITEMSTRUCT item = {};
    item.hDC = control.Dc();
    item.rcItem = {0, 0, 10, 6};
    banner.DrawItem(item);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF holds 0x00BBGGRR while a DIB pixel holds 0x00RRGGBB, so red and blue swap: pure
    // red, COLORREF 0x0000FF, is the pixel 0xFF0000.
    const DWORD asPixel = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    // Opposite corners show that the whole rectangle was filled.
    EXPECT_EQ(control.At(0, 0), asPixel);
    EXPECT_EQ(control.At(9, 5), asPixel);
}

}  // namespace
