// The help file beside the plug-in: its context ids open their topics in the
// viewer, and the host's help request opens the file. That each context's
// stored topic is a path inside the file, not one of the build machine, is
// checked where the file is built (help/build-chm.sh); without Gecko the
// viewer shows no page, so here the viewer's window is what is tested.
#include "PlugInHarness.h"

namespace {

typedef HWND(WINAPI* HtmlHelpProc)(HWND, LPCWSTR, UINT, DWORD_PTR);
const UINT kHelpContext = 0x000F;  // HH_HELP_CONTEXT

const wchar_t kHelpFile[] = L"Vantorel_Digitizer.chm";
const char kHelpTrace[] = "CDigitize_VantorelPlugIn::OnDisplayPlugInHelp()\r\n";

HWND FindHelpViewer()
{
    return FindWindowW(L"HH Parent", nullptr);
}

void CloseHelpViewers()
{
    while (HWND viewer = FindHelpViewer()) {
        if (!DestroyWindow(viewer))
            break;
    }
}

class HelpFile : public PlugInHarness {};

TEST_F(HelpFile, ContextIdsOneToThreeOpenTheViewer)
{
    const std::wstring chm = OutPath(kHelpFile);
    ASSERT_NE(GetFileAttributesW(chm.c_str()), INVALID_FILE_ATTRIBUTES)
        << "no help file beside the plug-in";
    HMODULE viewer = LoadLibraryW(L"hhctrl.ocx");
    ASSERT_NE(viewer, nullptr);
    auto htmlHelp = reinterpret_cast<HtmlHelpProc>(
        reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpW")));
    ASSERT_NE(htmlHelp, nullptr);

    // An unmapped context opens nothing: a window means the id was found.
    const struct {
        DWORD context;
        bool opens;
    } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {99, false}};
    for (const auto& c : cases) {
        HWND window = htmlHelp(Host().MainWnd(), chm.c_str(), kHelpContext, c.context);
        EXPECT_EQ(window != nullptr, c.opens) << "context " << c.context;
        CloseHelpViewers();
    }
}

TEST_F(HelpFile, HostsHelpRequestOpensTheFileOnlyWithAPlugInFolder)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(Host().ShowPlugInHelp(), 1);
    EXPECT_NE(FindHelpViewer(), nullptr) << "the table of contents of the file beside the plug-in";
    CloseHelpViewers();

    Host().SetReportNoPlugInFolder(true);
    EXPECT_EQ(Host().ShowPlugInHelp(), 0);
    EXPECT_EQ(FindHelpViewer(), nullptr);
    EXPECT_EQ(TraceCount(kHelpTrace), 2);
}

}  // namespace
