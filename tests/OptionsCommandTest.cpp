// The options command and its dialog, through the host with the simulated
// tracker: the dialog's radio group as its template builds it, the dialog on
// the current level, each way out of it, the level applied while the stream
// runs, and the choice kept in the profile at unload.
#include "PlugInHarness.h"

#include "DialogTemplate.h"

#include "CDialogAnswer.h"
#include "DialogWaysOut.h"
#include "resource.h"

namespace {

const wchar_t kCommand[] = L"Vantorel_Options";
const wchar_t kDialogTitle[] = L"Vantorel Options";
const wchar_t kEntry[] = L"Smoothing";
// The smoothing group's buttons, by level: Off, Light, Medium, Strong.
const int kLevelButtons[] = {IDC_SMOOTHING_OFF, IDC_SMOOTHING_LIGHT, IDC_SMOOTHING_MEDIUM,
                             IDC_SMOOTHING_STRONG};
const int kNoEntry = -1;

// The host's command results.
const int kSuccess = 0;
const int kCancel = 1;

class OptionsCommand : public PlugInHarness {
protected:

    // Loads on a profile that holds the level, or no entry at all.
    void LoadWithStoredLevel(int level)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        if (level != kNoEntry)
            Profile().SaveProfileDouble(kProfileSection, kEntry, level);
        ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
        TksSim_ClearCallLog();
        Host().Dialogs().Clear();
    }
    // The stored level, or kNoEntry.
    int StoredLevel()
    {
        double stored = 0;
        if (!Profile().LoadProfileDouble(kProfileSection, kEntry, &stored))
            return kNoEntry;
        return static_cast<int>(stored);
    }
    int RunCommand()
    {
        int result = -1;
        EXPECT_TRUE(Host().RunCommand(kCommand, result));
        return result;
    }
    void ExpectSmoothing(LONG level, LONG chosen)
    {
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.smoothing, level);
        EXPECT_EQ(state.smoothingChosen, chosen);
    }
    // The button checked when the dialog opened, 0 when none was.
    int ShownChecked(size_t dialog)
    {
        int checked = 0;
        for (int id : kLevelButtons) {
            const CDialogControl* radio = Host().Dialogs().Dialogs()[dialog].Control(id);
            EXPECT_NE(radio, nullptr) << id;
            if (radio && radio->checked == BST_CHECKED)
                checked = checked ? -1 : id;
        }
        return checked;
    }
    const std::vector<CDialogRecord>& Shown() { return Host().Dialogs().Dialogs(); }
};

// What the dialog's behaviour rests on: the controls in their tab order, the
// radio group that the data exchange walks (from "Off" to the next control
// that starts a group), and the tab stops. Where the controls sit is the
// template's own affair.
TEST_F(OptionsCommand, DialogIsBuiltFromItsTemplate)
{
    const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    const struct {
        DWORD id;
        const wchar_t* caption;
        DWORD style;  // besides WS_CHILD | WS_VISIBLE
    } expected[] = {
        {IDC_SMOOTHING_GROUP, L"Smoothing", BS_GROUPBOX},
        {IDC_SMOOTHING_OFF, L"Off", radio | WS_GROUP},
        {IDC_SMOOTHING_LIGHT, L"Light", radio},
        {IDC_SMOOTHING_MEDIUM, L"Medium", radio},
        {IDC_SMOOTHING_STRONG, L"Strong", radio},
        {IDC_AUTO_RECONNECT, L"Reconnect automatically when the tracker comes back",
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {IDC_REFERENCE_SENSOR, L"Reference sensor on station 2: points follow the part",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {IDC_HELP_BUTTON, L"Help", BS_PUSHBUTTON | WS_TABSTOP},
    };
    LoadWithStoredLevel(kNoEntry);
    DialogTemplate dialog;
    ASSERT_TRUE(ReadDialogTemplate(Host().PlugInModule(), IDD_OPTIONS, dialog));
    EXPECT_EQ(dialog.title, kDialogTitle);
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (size_t i = 0; i < dialog.items.size(); ++i) {
        const DialogTemplateItem& item = dialog.items[i];
        SCOPED_TRACE(::testing::Message() << "control " << expected[i].id);
        EXPECT_EQ(item.id, expected[i].id) << "tab order";
        EXPECT_TRUE(item.classOrdinal == 0x0080 || _wcsicmp(item.className.c_str(), L"Button") == 0)
            << "a button";
        EXPECT_EQ(item.caption, expected[i].caption);
        EXPECT_EQ(item.style, expected[i].style | WS_CHILD | WS_VISIBLE);
    }

    // The group as the data exchange finds it: its buttons' places are the levels.
    std::vector<DWORD> group;
    for (const DialogTemplateItem& item : dialog.items) {
        if (item.id == IDC_SMOOTHING_OFF || (!group.empty() && !(item.style & WS_GROUP)))
            group.push_back(item.id);
        else if (!group.empty())
            break;
    }
    EXPECT_EQ(group, std::vector<DWORD>(std::begin(kLevelButtons), std::end(kLevelButtons)));

    // The live dialog: what the user reads.
    Host().Dialogs().Queue(CDialogAnswer().Click(IDCANCEL));
    EXPECT_EQ(RunCommand(), kCancel);
    ASSERT_EQ(Shown().size(), 1u);
    ExpectShownAsTemplate(Shown()[0], dialog);
}

// The dialog opens on the level in effect, and OK puts the checked one into
// effect while the stream runs: rays go on, the tracker is not asked
// anything, and the choice is in the profile once the plug-in unloads.
TEST_F(OptionsCommand, OpensOnTheCurrentLevelAndOkAppliesTheCheckedOneWhileStreaming)
{
    const struct {
        int stored;  // kNoEntry: never chosen
        int shown;   // button checked when the dialog opens
        int check;   // 0: OK without changing the selection
        LONG applied;
    } cases[] = {
        {kNoEntry, IDC_SMOOTHING_OFF, 0, 0},
        {kNoEntry, IDC_SMOOTHING_OFF, IDC_SMOOTHING_MEDIUM, 2},
        {1, IDC_SMOOTHING_LIGHT, IDC_SMOOTHING_STRONG, 3},
        {2, IDC_SMOOTHING_MEDIUM, IDC_SMOOTHING_OFF, 0},
        {3, IDC_SMOOTHING_STRONG, IDC_SMOOTHING_LIGHT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << "; check " << c.check);
        LoadWithStoredLevel(c.stored);
        Host().SetDigitizerEnabled(true);
        ASSERT_TRUE(Host().Digitizer().WaitForRays(5, 10000));
        CDialogAnswer answer;
        if (c.check)
            answer.Check(c.check);
        Host().Dialogs().Queue(answer.Click(IDOK));

        EXPECT_EQ(RunCommand(), kSuccess);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(ShownChecked(0), c.shown);
        ExpectSmoothing(c.applied, 1);
        const long rays = Host().Digitizer().Counts().rays;
        EXPECT_TRUE(Host().Digitizer().WaitForRays(rays + 5, 10000)) << "the stream goes on";
        EXPECT_EQ(TrackerCalls(), std::vector<std::string>()) << "nothing stopped or restarted";
        Unload();
        EXPECT_EQ(StoredLevel(), c.applied);
    }
}

// Cancel, Escape and the close box leave the level and the profile as they
// were, whether a choice had been made before or not.
TEST_F(OptionsCommand, CancelEscapeAndCloseBoxChangeNothing)
{
    const std::vector<DialogWayOut> ways = WaysOutWithoutOk(CDialogAnswer().Check(IDC_SMOOTHING_STRONG));
    for (int stored : {kNoEntry, 1}) {
        LoadWithStoredLevel(stored);
        const LONG level = stored == kNoEntry ? 0 : stored;
        const LONG chosen = stored == kNoEntry ? 0 : 1;
        for (const auto& way : ways) {
            SCOPED_TRACE(::testing::Message() << way.name << ", stored " << stored);
            Host().Dialogs().Clear();
            Host().Dialogs().Queue(way.answer);
            EXPECT_EQ(RunCommand(), kCancel);
            EXPECT_EQ(Shown().size(), 1u);
            EXPECT_TRUE(Host().Dialogs().Errors().empty()) << "the dialog closed by the answer";
            ExpectSmoothing(level, chosen);
        }
        Unload();
        EXPECT_EQ(StoredLevel(), stored);
    }
}

// The session's choice is in the profile after the unload; the next load
// finds it in effect before the first frame and opens the dialog on it.
TEST_F(OptionsCommand, AChoiceIsKeptFromOneLoadToTheNext)
{
    LoadWithStoredLevel(kNoEntry);
    Host().Dialogs().Queue(CDialogAnswer().Check(IDC_SMOOTHING_MEDIUM).Click(IDOK));
    EXPECT_EQ(RunCommand(), kSuccess);
    Unload();
    EXPECT_EQ(StoredLevel(), 2);

    ASSERT_TRUE(Load());
    ExpectSmoothing(2, 1);
    Host().Dialogs().Clear();
    Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
    EXPECT_EQ(RunCommand(), kSuccess);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(ShownChecked(0), IDC_SMOOTHING_MEDIUM);
    ExpectSmoothing(2, 1);
}

// The automatic reconnect's box counts as a choice once the user has set
// it: confirming the dialog with the box as it was adds no entry, setting it
// switches the reconnect on at once and stores it, and clearing it again
// stores that too.
TEST_F(OptionsCommand, TheReconnectBoxIsAChoiceOnceSet)
{
    LoadWithStoredLevel(kNoEntry);
    Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
    EXPECT_EQ(RunCommand(), kSuccess);
    EXPECT_EQ(ProbeState().autoReconnect, 0);
    EXPECT_EQ(ProbeState().autoReconnectChosen, 0) << "confirmed as it was: no choice";

    Host().Dialogs().Queue(CDialogAnswer().Click(IDC_AUTO_RECONNECT).Click(IDOK));
    EXPECT_EQ(RunCommand(), kSuccess);
    EXPECT_EQ(ProbeState().autoReconnect, 1);
    EXPECT_EQ(ProbeState().autoReconnectChosen, 1);
    EXPECT_NE(FindWindowExW(HWND_MESSAGE, nullptr, L"VantorelAutoReconnect", nullptr), nullptr);

    Host().Dialogs().Queue(CDialogAnswer().Click(IDC_AUTO_RECONNECT).Click(IDOK));
    EXPECT_EQ(RunCommand(), kSuccess);
    EXPECT_EQ(ProbeState().autoReconnect, 0);
    Unload();
    double stored = -1;
    EXPECT_TRUE(Profile().LoadProfileDouble(kProfileSection, L"AutoReconnect", &stored));
    EXPECT_EQ(stored, 0.0) << "cleared again, and kept so";
}

// The host's view shows the level in effect: the stored one from the load
// (an entry that is no level is Off, as the plug-in takes it), and the
// dialog's choice once the command has returned; Cancel changes nothing.
TEST_F(OptionsCommand, TheHostsViewShowsTheLevelInEffect)
{
    const struct {
        int stored;
        const wchar_t* atLoad;
        CDialogAnswer answer;
        const wchar_t* afterCommand;
        bool smoothed;  // some level but Off since the load
    } cases[] = {
        {kNoEntry, L"Off", CDialogAnswer().Check(IDC_SMOOTHING_MEDIUM).Click(IDOK), L"Medium", true},
        {2, L"Medium", CDialogAnswer().Check(IDC_SMOOTHING_OFF).Click(IDOK), L"Off", true},
        {3, L"Strong", CDialogAnswer().Check(IDC_SMOOTHING_LIGHT).Click(IDCANCEL), L"Strong", true},
        {7, L"Off", CDialogAnswer().Check(IDC_SMOOTHING_STRONG).Click(IDCANCEL), L"Off", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
        LoadWithStoredLevel(c.stored);
        EXPECT_EQ(Host().View().Smoothing(), c.atLoad);
        Host().Dialogs().Queue(c.answer);
        RunCommand();
        EXPECT_EQ(Host().View().Smoothing(), c.afterCommand);
        EXPECT_EQ(Host().RaysSmoothedSinceLoad(), c.smoothed);
        Unload();
    }
}

HWND FindHelpViewer()
{
    return FindWindowW(L"HH Parent", nullptr);
}

// Through the viewer itself: a viewer window destroyed behind its back stays
// the viewer's current one, and the next request in this process opens none.
void CloseHelpViewers()
{
    typedef HWND(WINAPI * HtmlHelpProc)(HWND, LPCWSTR, UINT, DWORD_PTR);
    const UINT kCloseAll = 0x0012;  // HH_CLOSE_ALL
    HMODULE viewer = GetModuleHandleW(L"hhctrl.ocx");
    auto htmlHelp = viewer ? reinterpret_cast<HtmlHelpProc>(
                                 reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpW")))
                           : nullptr;
    if (htmlHelp)
        htmlHelp(nullptr, nullptr, kCloseAll, 0);
}

void NoteHelpViewer(HWND, void* context)
{
    *static_cast<bool*>(context) = FindHelpViewer() != nullptr;
}

TEST_F(OptionsCommand, HelpLeavesTheDialogOpenAndTheSelectionUntouched)
{
    LoadWithStoredLevel(3);
    CloseHelpViewers();
    bool viewerOpen = false;
    Host().Dialogs().Queue(CDialogAnswer()
                               .Click(IDC_HELP_BUTTON)
                               .Call(NoteHelpViewer, &viewerOpen)
                               .Wait(200)
                               .ReadBack(IDC_SMOOTHING_STRONG)
                               .ReadBack(IDC_SMOOTHING_OFF)
                               .Click(IDOK));
    EXPECT_EQ(RunCommand(), kSuccess);
    EXPECT_TRUE(viewerOpen) << "Help opens the help file's options topic";
    ASSERT_EQ(Shown().size(), 1u);
    const std::vector<std::pair<int, int>> readBack = {{IDC_SMOOTHING_STRONG, BST_CHECKED},
                                                       {IDC_SMOOTHING_OFF, BST_UNCHECKED}};
    EXPECT_EQ(Shown()[0].readBack, readBack);
    ExpectSmoothing(3, 1);
    CloseHelpViewers();
}

}  // namespace
