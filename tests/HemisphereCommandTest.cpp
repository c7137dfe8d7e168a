// The hemisphere command, its menu item and its dialog, through the host with
// the simulated tracker: what the dialog shows, what each way out of it does
// to the vector and the tracker, the tracker's refusals, and the stream that
// goes on meanwhile.
#include "PlugInHarness.h"

#include "DialogTemplate.h"

#include <iterator>

#include <string.h>
#include <wchar.h>

#include "CDialogAnswer.h"
#include "DialogWaysOut.h"

namespace {

// The name the host is asked to run; the same string is the first entry expected from the command
// list in IsKnownByItsNamesAndFixedIdentifier.
const wchar_t kCommand[] = L"Vantorel_Hemisphere";
const wchar_t kDialogTitle[] = L"Vantorel Hemisphere Setting";
// This id is also the id of the string resource holding the item's prompt, which is read back with
// LoadStringW near the end of MenuCarriesBothItemsEachOpeningItsDialog.
const int kHemisphereItem = 33000;
const int kAboutItem = 33001;
const int kHelpButton = 9;
// The radio buttons in template order, "+ X" through "- Z" and then "Track Hemisphere" (6009), so
// each case's expected check state is found by id.
const int kRadios[] = {6003, 6004, 6005, 6006, 6007, 6008, 6009};
const int kTrack = 6009;

struct Vector {
    float x, y, z;
};

// Builds the line the simulated tracker logs for a set on station 1; %g prints whole numbers bare,
// so {0, 0, -1} gives "SetSHemisphere(1, 0, 0, -1)".
std::string SetCall(const Vector& v)
{
    char text[96];
    snprintf(text, sizeof(text), "SetSHemisphere(1, %g, %g, %g)", v.x, v.y, v.z);
    return text;
}

class HemisphereCommand : public PlugInHarness {
protected:
    // With no stored vector the plug-in adopts the tracker's at load; the
    // previous unload stored one, so the profile goes first.
    void LoadWithVector(const Vector& v)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        // Index 0 is station 1 in the simulator, the station whose vector the plug-in reads at
        // load when no profile entry exists.
        Scenario().hemisphere[0][0] = v.x;
        Scenario().hemisphere[0][1] = v.y;
        Scenario().hemisphere[0][2] = v.z;
        ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
        // Drops the tracker calls and dialog records made by the load itself, so later
        // expectations see only what the command does.
        Restart();
    }
    void Restart()
    {
        TksSim_ClearCallLog();
        Host().Dialogs().Clear();
    }
    int RunCommand(const wchar_t* name = kCommand)
    {
        // Stays -1 if the host runs nothing; EXPECT_TRUE fails when the host does not know the
        // name.
        int result = -1;
        EXPECT_TRUE(Host().RunCommand(name, result));
        return result;
    }
    void ExpectVector(const Vector& v)
    {
        // The probe reports the plug-in's own copy of the vector, compared exactly because applied
        // vectors are whole axis values.
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.hemisphere[0], v.x);
        EXPECT_EQ(state.hemisphere[1], v.y);
        EXPECT_EQ(state.hemisphere[2], v.z);
    }
    // Every dialog and message box shown since the last Clear, in the order they appeared.
    const std::vector<CDialogRecord>& Shown() { return Host().Dialogs().Dialogs(); }
};

// Traced example: {-0.7, 0.7, 0} has x as its first non-zero component and x is negative, so "- X"
// (6004) opens checked, and OK with no change snaps the vector to {-1, 0, 0}. For {-0.0f, 0, 5},
// -0 counts as zero, so z decides and "+ Z" (6007) is shown.
TEST_F(HemisphereCommand, OpensOnTheCurrentChoiceAndOkAppliesTheSelectedOne)
{
    const struct {
        Vector current;
        int shown;  // radio checked when the dialog opens
        int click;  // 0: OK without changing the selection
        Vector applied;
    } cases[] = {
        {{1, 0, 0}, 6003, 0, {1, 0, 0}},
        {{-0.7f, 0.7f, 0}, 6004, 0, {-1, 0, 0}},
        {{0.3f, 0, -2}, 6003, 0, {1, 0, 0}},
        {{0, 0, -1}, 6008, 6003, {1, 0, 0}},
        {{0, 0, 0}, 6009, 6004, {-1, 0, 0}},
        {{0, 0.001f, -9}, 6005, 6006, {0, -1, 0}},
        {{0, -0.25f, 2}, 6006, 6005, {0, 1, 0}},
        {{-0.0f, 0, 5}, 6007, 6008, {0, 0, -1}},
        {{1, 0, 0}, 6003, 6007, {0, 0, 1}},
        {{0, 0, 1}, 6007, 6009, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "current " << c.current.x << ", " << c.current.y
                                          << ", " << c.current.z << "; click " << c.click);
        // Each case reloads, because Unload stores the applied vector and the next case must start
        // from its own current vector.
        LoadWithVector(c.current);
        CDialogAnswer answer;
        if (c.click)
            answer.Check(c.click);
        // The answer is queued before the command runs and is played once the dialog is up; with
        // click 0 it is OK alone.
        Host().Dialogs().Queue(answer.Click(IDOK));

        EXPECT_EQ(RunCommand(), 0);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].title, kDialogTitle);
        for (int id : kRadios) {
            const CDialogControl* radio = Shown()[0].Control(id);
            ASSERT_NE(radio, nullptr) << id;
            EXPECT_EQ(radio->checked, id == c.shown ? BST_CHECKED : BST_UNCHECKED) << id;
        }
        // Exactly one set per OK, even when the choice equals the current vector, as in the {1, 0,
        // 0} case.
        EXPECT_EQ(TrackerCalls(), std::vector<std::string>{SetCall(c.applied)});
        ExpectVector(c.applied);
        Unload();
    }
}

TEST_F(HemisphereCommand, CancelEscapeAndCloseBoxChangeNothing)
{
    // Each way out first checks Track, so a selection changed before leaving must reach neither
    // the tracker nor the vector.
    LoadWithVector({0, 0, -1});
    for (const DialogWayOut& c : WaysOutWithoutOk(CDialogAnswer().Check(kTrack))) {
        SCOPED_TRACE(c.name);
        Restart();
        Host().Dialogs().Queue(c.answer);
        // The menu item's cancel returns 1 instead; see MenuCarriesBothItemsEachOpeningItsDialog.
        EXPECT_EQ(RunCommand(), 0) << "a cancelled dialog is a successful command";
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_TRUE(Host().Dialogs().Errors().empty()) << "the dialog closed by the answer";
        EXPECT_EQ(TrackerCalls(), std::vector<std::string>());
        ExpectVector({0, 0, -1});
    }
}

// Runs inside the open dialog and records whether a top-level window of class "HH Parent" exists
// at that moment.
void NoteHelpViewer(HWND, void* context)
{
    *static_cast<bool*>(context) = FindWindowW(L"HH Parent", nullptr) != nullptr;
}

TEST_F(HemisphereCommand, HelpLeavesTheDialogOpenAndTheSelectionUntouched)
{
    LoadWithVector({0, 0, -1});
    bool viewerOpen = false;
    // Help first, then the viewer check, a 200 ms pause, a read-back of "- Z" and Track, and
    // finally OK; the read-back shows Help left the selection as it was.
    Host().Dialogs().Queue(CDialogAnswer()
                               .Click(kHelpButton)
                               .Call(NoteHelpViewer, &viewerOpen)
                               .Wait(200)
                               .ReadBack(6008)
                               .ReadBack(kTrack)
                               .Click(IDOK));
    EXPECT_EQ(RunCommand(), 0);
    EXPECT_TRUE(viewerOpen) << "Help opens the help file's hemisphere topic";
    ASSERT_EQ(Shown().size(), 1u);
    const std::vector<std::pair<int, int>> readBack = {{6008, BST_CHECKED}, {kTrack, BST_UNCHECKED}};
    EXPECT_EQ(Shown()[0].readBack, readBack);
    // The OK after Help applies the unchanged "- Z" once.
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>{SetCall({0, 0, -1})});
}

// What the dialog's behaviour rests on: the controls in their tab order, the
// group that makes the radio buttons one choice, and the tab stops. Where the
// controls sit is the template's own affair.
TEST_F(HemisphereCommand, DialogIsBuiltFromItsTemplate)
{
    // BS_LEFTTEXT places each radio's caption to the left of its button.
    const DWORD radio = BS_AUTORADIOBUTTON | BS_LEFTTEXT;
    const struct {
        DWORD id;
        const wchar_t* caption;
        DWORD style;  // besides WS_CHILD | WS_VISIBLE | WS_TABSTOP
    } expected[] = {
        {IDOK, L"OK", BS_DEFPUSHBUTTON},
        {IDCANCEL, L"Cancel", BS_PUSHBUTTON},
        {9, L"Help", BS_PUSHBUTTON},
        {6003, L"+ X", radio | WS_GROUP},
        {6004, L"- X", radio},
        {6005, L"+ Y", radio},
        {6006, L"- Y", radio},
        {6007, L"+ Z", radio},
        {6008, L"- Z", radio},
        {6009, L"Track Hemisphere", radio},
    };
    // Loading makes the plug-in module available so its dialog resource 6001 can be read.
    LoadWithVector({1, 0, 0});
    DialogTemplate dialog;
    ASSERT_TRUE(ReadDialogTemplate(Host().PlugInModule(), 6001, dialog));
    EXPECT_EQ(dialog.title, kDialogTitle);
    // The sizes must match before the loop, or expected[i] would be read past its end.
    ASSERT_EQ(dialog.items.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < dialog.items.size(); ++i) {
        const DialogTemplateItem& item = dialog.items[i];
        SCOPED_TRACE(::testing::Message() << "control " << expected[i].id);
        EXPECT_EQ(item.id, expected[i].id) << "tab order";
        // In a dialog template, class ordinal 0x0080 is the predefined Button class; a named class
        // is accepted only if it is "Button".
        EXPECT_TRUE(item.classOrdinal == 0x0080 || _wcsicmp(item.className.c_str(), L"Button") == 0)
            << "a button";
        EXPECT_EQ(item.caption, expected[i].caption);
        // Only "+ X" carries WS_GROUP, so all seven auto radio buttons form one group and checking
        // one unchecks the others.
        EXPECT_EQ(item.style, expected[i].style | WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    }

    // The live dialog: what the user reads.
    Host().Dialogs().Queue(CDialogAnswer().Click(IDCANCEL));
    EXPECT_EQ(RunCommand(), 0);
    ASSERT_EQ(Shown().size(), 1u);
    ExpectShownAsTemplate(Shown()[0], dialog);
}

// Each outcome of applying the choice, through the command and through the
// menu item: both run the same code, only the command turns the outcome into
// a host result code. The new vector is kept in every case.
TEST_F(HemisphereCommand, TrackersAnswerDecidesTheOutcome)
{
    // Starting at +X means neither choice, "- Z" nor "+ Y", equals the current vector, so each run
    // logs a real change.
    LoadWithVector({1, 0, 0});
    const struct {
        const char* name;
        int failCall;
        unsigned long failCode;
        const wchar_t* failText;
        int commandResult;
        int menuResult;
        const wchar_t* message;  // null: no message box
    } cases[] = {
        {"accepted", TKSSIM_CALL_NONE, 0, L"", 0, 1, nullptr},
        {"refused with 0x20021001", TKSSIM_CALL_SetSHemisphere, 0x20021001, L"Pending", 0, 1, nullptr},
        {"refused otherwise", TKSSIM_CALL_SetSHemisphere, 0x20000001, L"Station 1 is not ready", 3, 0,
         L"Error setting Hemisphere: Station 1 is not ready\r\n"},
    };
    const struct {
        int radio;
        Vector vector;
    } choices[] = {{6008, {0, 0, -1}}, {6005, {0, 1, 0}}};
    // Alternates the two choices across the six runs: run 0 picks "- Z", run 1 "+ Y", run 2 "- Z",
    // and so on.
    int run = 0;
    for (const auto& c : cases) {
        for (bool byMenu : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (byMenu ? " (menu)" : " (command)"));
            const auto& choice = choices[run++ % 2];
            Restart();
            Scenario().failCall = c.failCall;
            Scenario().failCode = c.failCode;
            wcsncpy(Scenario().failText, c.failText, 255);
            // Pushes the failure settings into the running simulator, so only the next
            // SetSHemisphere fails, with that code and text.
            ApplyScenario();
            Host().Dialogs().Queue(CDialogAnswer().Check(choice.radio).Click(IDOK));
            // Only the refusal that produces a message needs a second answer, to press OK on the
            // message box.
            if (c.message)
                Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));

            if (byMenu)
                EXPECT_EQ(Host().PickMenuItem(kHemisphereItem), c.menuResult);
            else
                EXPECT_EQ(RunCommand(), c.commandResult);

            ExpectVector(choice.vector);
            // Expected log: the set first, GetLastResult after any failure, and GetLastResultStr
            // only when the refusal's text goes into a message box; 0x20021001 therefore differs
            // from acceptance only by the GetLastResult call.
            std::vector<std::string> calls = {SetCall(choice.vector)};
            if (c.failCall != TKSSIM_CALL_NONE)
                calls.push_back("GetLastResult()");
            if (c.message)
                calls.push_back("GetLastResultStr()");
            EXPECT_EQ(TrackerCalls(), calls);

            ASSERT_EQ(Shown().size(), c.message ? 2u : 1u);
            EXPECT_FALSE(Shown()[0].messageBox);
            if (c.message) {
                const CDialogRecord& box = Shown()[1];
                EXPECT_TRUE(box.messageBox);
                EXPECT_EQ(box.title, L"Vantorel Digitizer");
                // 0x30 is MB_ICONEXCLAMATION with MB_OK: a warning box with one button.
                EXPECT_EQ(box.messageBoxType, 0x30u);
                EXPECT_TRUE(box.Shows(c.message));
            }
        }
    }
}

// The plug-in's commands, each under one name in both languages and a
// fixed identifier that the host keys settings and aliases by.
TEST_F(HemisphereCommand, IsKnownByItsNamesAndFixedIdentifier)
{
    LoadWithVector({1, 0, 0});
    const struct {
        const wchar_t* name;
        GUID uuid;
    } expected[] = {
        {kCommand, {0x8136ef2a, 0xed2d, 0x4f07, {0x8d, 0xc9, 0x03, 0xda, 0x98, 0x15, 0x45, 0xd1}}},
        {L"Vantorel_Reconnect",
         {0x3f0c5a7e, 0x91b4, 0x4e2d, {0xa6, 0x58, 0x7c, 0x1e, 0x02, 0xb9, 0x64, 0xd3}}},
        {L"Vantorel_Options",
         {0x5def63c9, 0x62ac, 0x4680, {0x9f, 0xb2, 0x97, 0xe7, 0x05, 0x64, 0x82, 0x5d}}},
    };
    std::vector<CRhinoCommand*> commands;
    for (int i = 0; i < HostSdk_CommandCount(); ++i) {
        // Keeps only commands whose instance is this plug-in's module, in the host's registration
        // order, which the expected table follows.
        if (HostSdk_CommandAt(i)->CommandInstance() == Host().PlugInModule())
            commands.push_back(HostSdk_CommandAt(i));
    }
    ASSERT_EQ(commands.size(), std::size(expected));
    for (size_t i = 0; i < commands.size(); ++i) {
        CRhinoCommand* command = commands[i];
        EXPECT_STREQ(command->EnglishCommandName(), expected[i].name);
        // Asks for the name again through a const pointer, so the const overload must give the
        // same string.
        EXPECT_STREQ(static_cast<const CRhinoCommand*>(command)->EnglishCommandName(),
                     expected[i].name);
        EXPECT_STREQ(command->LocalCommandName(), expected[i].name);
        const GUID uuid = command->CommandUUID();
        // The GUIDs are compared byte for byte.
        EXPECT_EQ(memcmp(&uuid, &expected[i].uuid, sizeof(GUID)), 0);
    }

    int result = -1;
    // An unknown name is reported as not run and opens no dialog.
    EXPECT_FALSE(Host().RunCommand(L"Vantorel_NoSuchCommand", result));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(HemisphereCommand, MenuCarriesBothItemsEachOpeningItsDialog)
{
    LoadWithVector({1, 0, 0});
    ASSERT_EQ(Host().PlugInPopups().size(), 1u);
    HMENU bar = Host().MenuBar();
    // The plug-in's popup is expected as the last entry on the host's menu bar.
    const int position = GetMenuItemCount(bar) - 1;
    wchar_t text[128] = L"";
    GetMenuStringW(bar, position, text, 128, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Vantorel");
    HMENU popup = GetSubMenu(bar, position);
    ASSERT_EQ(popup, Host().PlugInPopups()[0]);
    const struct {
        UINT id;
        const wchar_t* text;
    } items[] = {{kHemisphereItem, L"Hemisphere"}, {kAboutItem, L"About Vantorel Digitizer Plug-in"}};
    ASSERT_EQ(GetMenuItemCount(popup), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(GetMenuItemID(popup, i), items[i].id);
        GetMenuStringW(popup, i, text, 128, MF_BYPOSITION);
        EXPECT_STREQ(text, items[i].text);
    }
    // LoadStringW returns the characters copied without the terminator: "Configure Vantorel
    // hemisphere." has 30.
    EXPECT_EQ(LoadStringW(Host().PlugInModule(), kHemisphereItem, text, 128), 30);
    EXPECT_STREQ(text, L"Configure Vantorel hemisphere.");

    // The About item opens the About box, asks the tracker nothing and
    // returns 0 once the box is closed.
    Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
    EXPECT_EQ(Host().PickMenuItem(kAboutItem), 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].title, L"About Vantorel Digitizer Plug-in");
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>());

    Host().Dialogs().Queue(CDialogAnswer().Click(IDCANCEL));
    // Cancelling from the menu item returns 1, while the command returns 0 for the same cancel.
    EXPECT_EQ(Host().PickMenuItem(kHemisphereItem), 1);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].title, kDialogTitle);
}

void NoteRays(HWND, void* context)
{
    // The context is the host plus the list of samples; each call appends the host's current ray
    // count.
    auto& notes = *static_cast<std::pair<CHostApplication*, std::vector<long>>*>(context);
    notes.second.push_back(notes.first->Digitizer().Counts().rays);
}

TEST_F(HemisphereCommand, RaysKeepReachingTheHostWhileTheDialogIsOpen)
{
    LoadWithVector({1, 0, 0});
    Host().SetDigitizerEnabled(true);
    // The stream must already be delivering rays, at least 5 within 10 s, before the dialog opens.
    ASSERT_TRUE(Host().Digitizer().WaitForRays(5, 10000));
    std::pair<CHostApplication*, std::vector<long>> notes(&Host(), {});
    Host().Dialogs().Queue(CDialogAnswer()
                               .Call(NoteRays, &notes)
                               .Wait(500)
                               .Call(NoteRays, &notes)
                               .Check(kTrack)
                               .Click(IDOK));
    EXPECT_EQ(RunCommand(), 0);
    ASSERT_EQ(notes.second.size(), 2u);
    // A larger second sample shows rays arrived during the 500 ms the modal dialog was open.
    EXPECT_GT(notes.second[1], notes.second[0]) << "rays while the dialog was open";
    // Applied while streaming: nothing stopped or restarted.
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>{SetCall({0, 0, 0})});
    const long after = Host().Digitizer().Counts().rays;
    // After the set, five more rays within 10 s show the stream carried on.
    EXPECT_TRUE(Host().Digitizer().WaitForRays(after + 5, 10000));
}

}  // namespace
