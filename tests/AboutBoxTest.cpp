// The About box through the host's menu, on the layout that the set-up
// installed in the prefix: the versions it shows, its title font, its banner,
// the two report boxes, and a second opening after the layout changed.
#include "PlugInHarness.h"

#include <regex>

#include "AboutTestSupport.h"
#include "CDialogAnswer.h"
#include "GdiHandles.h"
#include "PlugInVersion.h"

using namespace about_test;

namespace {

// The same value as IDM_ABOUT in resource.h; the host harness picks the item by this number.
const UINT kAboutMenuItem = 33001;
// The control id that a message box's text carries; Text() reads a message box's message through
// it.
const int kMessageBoxText = 0xFFFF;
// The key whose Path value CLayoutChange points at a scratch folder and puts back.
const wchar_t kHostKey[] = L"Software\\McNeel\\Rhinoceros\\4.0\\4.0\\Install";

// What a Call step saw while the About box was open.
struct OpenBoxView {
    LOGFONTW dialogFont = {};
    LOGFONTW titleFont = {};
    bool titleFontOwn = false;
    int bannerWidth = 0, bannerHeight = 0;
    // Stays -1 when the Call step never ran, so the zero expected later cannot pass by default.
    int bannerMismatches = -1;
};

// Has the banner paint itself into a surface of ours (WM_PRINTCLIENT goes
// the same owner-draw way as WM_PAINT) and compares it with bitmap 4001 of
// the plug-in, placed as centring in the control's client area puts it.
int BannerMismatches(HWND banner, int& width, int& height)
{
    RECT client;
    GetClientRect(banner, &client);
    width = client.right;
    height = client.bottom;
    // Loaded as a DIB section from the probe build of the plug-in; a missing bitmap gives -1,
    // never a count.
    CBitmapHandle source(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(L"VantorelProbe.rhp"),
                                                         MAKEINTRESOURCEW(4001), IMAGE_BITMAP, 0,
                                                         0, LR_CREATEDIBSECTION)));
    if (!source)
        return -1;
    CWindowDC screen(nullptr);
    CMemoryDC memory(screen);
    CBitmapHandle surface(CreateCompatibleBitmap(screen, width, height));
    {
        // The surface leaves the context before its pixels are read.
        CSelectObject select(memory.Get(), surface.Get());
        RECT all = {0, 0, width, height};
        CBrushHandle marker(CreateSolidBrush(RGB(255, 0, 255)));
        // Every pixel starts magenta, so a part of the centre the banner leaves unpainted differs
        // from the bitmap instead of matching stale memory.
        FillRect(memory.Get(), &all, marker.Get());
        SendMessageW(banner, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Get()), PRF_CLIENT);
    }

    const std::vector<DWORD> drawn = BitmapPixels(screen, surface.Get(), width, height);
    const std::vector<DWORD> bitmap = BitmapPixels(screen, source.Get(), 363, 66);
    if (drawn.empty() || bitmap.empty())
        return -1;

    // For a 400 x 80 client area: left = 200 - 181 = 19, top = 40 - 33 = 7.
    const int left = width / 2 - 363 / 2, top = height / 2 - 66 / 2;
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int bx = x - left, by = y - top;
            // Only pixels under the bitmap's rectangle are compared; if the control is smaller,
            // only the overlap is counted.
            if (bx >= 0 && by >= 0 && bx < 363 && by < 66)
                mismatches += drawn[y * width + x] != bitmap[by * 363 + bx];
        }
    }
    return mismatches;
}

void LookAtOpenBox(HWND dialog, void* context)
{
    OpenBoxView& view = *static_cast<OpenBoxView*>(context);
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HFONT titleFont =
        reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, 6005, WM_GETFONT, 0, 0));
    GetObjectW(dialogFont, sizeof(view.dialogFont), &view.dialogFont);
    GetObjectW(titleFont, sizeof(view.titleFont), &view.titleFont);
    // True only when the title has a font of its own; a null font or the dialog's own one fails.
    view.titleFontOwn = titleFont && titleFont != dialogFont;
    view.bannerMismatches =
        BannerMismatches(GetDlgItem(dialog, 6004), view.bannerWidth, view.bannerHeight);
}

// The report that the installed package should give, from the files in the
// system's drivers folder, the native one on 64-bit Windows.
std::wstring ExpectedDriverReport()
{
    const std::wstring folder = SystemDriversFolder();
    std::wstring report;
    for (const DriverFile& file : kDriverFiles) {
        FILETIME written;
        bool found;
        {
            CNativeFileSystem native;
            // The native file system is held only around this one lookup.
            found = GetLastWriteTime(folder + file.name, written);
        }
        // A file that is absent gets no line, so the report's line count is the number of files
        // present.
        if (!found)
            continue;
        report += std::wstring(file.name) + L":\t" + file.version + L"\t" +
                  ExpectedTimeText(written) + L"\r\n";
    }
    return report;
}

std::wstring Widen(const char* text)
{
    // Each char becomes one wchar_t with the same value; the texts passed here are plain ASCII.
    return std::wstring(text, text + strlen(text));
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class AboutBox : public PlugInHarness {
protected:
    // Opens the box from the menu, clicks both report buttons, then OK.
    void OpenAndClickThrough(OpenBoxView* view)
    {
        // Three answers in order: the About box, then the two message boxes its report buttons
        // 6000 and 6001 open, each closed with OK.
        CDialogAnswer about;
        if (view)
            about.Call(LookAtOpenBox, view);
        about.Click(6000).Click(6001).Click(IDOK);
        // Earlier records are dropped, so indexes 0 to 2 refer to this opening only.
        Host().Dialogs().Clear();
        Host().Dialogs().Queue(about);
        Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
        Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
        // 0 is what OnMenuCommand returns for the About item.
        EXPECT_EQ(Host().PickMenuItem(kAboutMenuItem), 0);
        // A fatal failure here ends only this helper; callers check HasFatalFailure before reading
        // Box().
        ASSERT_EQ(Host().Dialogs().Dialogs().size(), 3u);
    }
    const CDialogRecord& Box(size_t i) { return Host().Dialogs().Dialogs()[i]; }
    std::wstring Text(size_t box, int id)
    {
        const CDialogControl* control = Box(box).Control(id);
        // A visible placeholder, so a missing control shows in the failure message instead of
        // comparing as empty text.
        return control ? control->text : L"<no control>";
    }
};

TEST_F(AboutBox, ShowsVersionsReportsAndBanner)
{
    // Month abbreviation, day padded with a space or a digit, four-digit year, then a 24-hour time
    // with seconds.
    const std::regex buildDate("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] "
                               "[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
    // The empty identity checks that the device box then shows empty text.
    const char* identities[] = {"VTR-6 simulated, serial 0412, firmware 5.0.1", ""};
    for (const char* identity : identities) {
        SCOPED_TRACE(identity);
        strcpy(Scenario().whoAmI, identity);
        ASSERT_TRUE(Load()) << Narrow(m_loadError);
        OpenBoxView view;
        OpenAndClickThrough(&view);
        // Reading Box(i) after a failed size check would index past the records.
        if (HasFatalFailure())
            return;

        EXPECT_EQ(Box(0).title, L"About Vantorel Digitizer Plug-in");
        EXPECT_FALSE(Box(0).messageBox);
        const struct {
            int id;
            const wchar_t* text;
        } values[] = {
            {3235, L"" VANTOREL_VERSION_TEXT},  {3238, L""},  // the plug-in names no special build
            {3240, L"4.2.0.17"}, {3241, L"1.6.3.0"},
            {3242, L"Simulated"}, {3243, L"Trace sim"},
        };
        for (const auto& v : values)
            EXPECT_EQ(Text(0, v.id), v.text) << v.id;
        EXPECT_TRUE(std::regex_match(Narrow(Text(0, 6006)), buildDate)) << Narrow(Text(0, 6006));

        EXPECT_TRUE(view.titleFontOwn);
        EXPECT_EQ(view.titleFont.lfWeight, 700);
        EXPECT_EQ(view.dialogFont.lfWeight, 400);
        // With the weights made equal, memcmp checks that every other field of the two fonts
        // matches.
        view.titleFont.lfWeight = view.dialogFont.lfWeight;
        EXPECT_EQ(memcmp(&view.titleFont, &view.dialogFont, sizeof(LOGFONTW)), 0)
            << "the title keeps the dialog font's face and size";
        EXPECT_EQ(view.bannerMismatches, 0)
            << "banner " << view.bannerWidth << " x " << view.bannerHeight;
        // A zero-sized banner would run no comparison and report 0 mismatches, so the size is
        // checked as well.
        EXPECT_GT(view.bannerWidth, 0);

        EXPECT_TRUE(Box(1).messageBox);
        EXPECT_EQ(Box(1).title, L"Vantorel Device Info");
        // 0 is MB_OK with no icon.
        EXPECT_EQ(Box(1).messageBoxType, 0u);
        EXPECT_EQ(Text(1, kMessageBoxText), Widen(identity));

        const std::wstring report = ExpectedDriverReport();
        // Seven lines means all seven files of the installed package are present, which the second
        // test relies on.
        EXPECT_EQ(std::count(report.begin(), report.end(), L'\n'), 7) << "installed package";
        EXPECT_TRUE(Box(2).messageBox);
        EXPECT_EQ(Box(2).title, L"Vantorel Driver Info");
        EXPECT_EQ(Box(2).messageBoxType, 0u);
        EXPECT_EQ(Text(2, kMessageBoxText), report);
        // Unloaded so that the next identity is read by a fresh load.
        Unload();
    }
}

// Puts a layout change of the prefix back on every way out of the test.
class CLayoutChange {
public:
    ~CLayoutChange()
    {
        // Each restore runs only for a change actually made, whatever way the test leaves.
        if (!m_movedFrom.empty()) {
            CNativeFileSystem native;
            MoveFileExW(m_movedTo.c_str(), m_movedFrom.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
        if (m_pathSaved)
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Path", REG_SZ, m_path.c_str(),
                            static_cast<DWORD>((m_path.size() + 1) * sizeof(wchar_t)));
    }
    bool PointInstallDirectoryAt(const std::wstring& folder)
    {
        wchar_t path[MAX_PATH] = L"";
        DWORD bytes = sizeof(path);
        // On a read failure nothing has been changed and m_pathSaved stays false, so the
        // destructor writes nothing.
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Path", RRF_RT_REG_SZ, nullptr, path,
                         &bytes) != ERROR_SUCCESS)
            return false;
        m_path = path;
        // Set before the write, so the old path is put back even when the write fails halfway.
        m_pathSaved = true;
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Path", REG_SZ, folder.c_str(),
                               static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }
    // A file of the system's drivers folder, the native one on 64-bit Windows.
    bool MoveAwayDriver(const wchar_t* name)
    {
        m_movedFrom = SystemDriversFolder() + name;
        // The file is renamed next to itself rather than deleted, so the destructor can move it
        // back.
        m_movedTo = m_movedFrom + L".away";
        CNativeFileSystem native;
        return MoveFileExW(m_movedFrom.c_str(), m_movedTo.c_str(), MOVEFILE_REPLACE_EXISTING);
    }

private:
    bool m_pathSaved = false;
    std::wstring m_path;
    std::wstring m_movedFrom, m_movedTo;
};

TEST_F(AboutBox, SecondOpeningReadsTheLayoutAgain)
{
    ASSERT_TRUE(Load()) << Narrow(m_loadError);
    OpenAndClickThrough(nullptr);
    EXPECT_EQ(Text(0, 3240), L"4.2.0.17");
    const std::wstring firstReport = Text(2, kMessageBoxText);
    EXPECT_NE(firstReport.find(L"ModelAUsbDrv.sys:"), std::wstring::npos);

    CScratchFolder empty;
    // Declared after the scratch folder, so it is destroyed first and restores the key while the
    // folder still exists.
    CLayoutChange change;
    ASSERT_TRUE(change.PointInstallDirectoryAt(empty.Path()));
    ASSERT_TRUE(change.MoveAwayDriver(L"ModelAUsbDrv.sys"));

    OpenAndClickThrough(nullptr);
    const struct {
        int id;
        std::wstring text;
    } values[] = {
        {3240, empty.Path()}, {3241, empty.Path()}, {3242, L""}, {3243, L""},
        {3235, L"" VANTOREL_VERSION_TEXT},
    };
    for (const auto& v : values)
        EXPECT_EQ(Text(0, v.id), v.text) << v.id;
    const std::wstring secondReport = Text(2, kMessageBoxText);
    EXPECT_EQ(secondReport, ExpectedDriverReport());
    EXPECT_EQ(secondReport.find(L"ModelAUsbDrv.sys:"), std::wstring::npos);
    // 6 is the installed package's 7 lines less the driver moved away.
    EXPECT_EQ(std::count(secondReport.begin(), secondReport.end(), L'\n'), 6);
}

}  // namespace
