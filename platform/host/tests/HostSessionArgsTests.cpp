/*
 * Tests CHostSessionArgs::Parse on word lists shaped like a command line, and CDialogAnswer::Parse
 * on button shorthands: the defaults, every option read, and words refused with a non-empty error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CHostSession.h"

namespace {

// Puts a program name first so the words sit where a real argv places options. The literals are
// cast to non-const only to match Parse's signature.
bool Parse(std::vector<const wchar_t*> words, CHostSessionArgs& args, std::wstring& error)
{
    std::vector<wchar_t*> argv;
    argv.push_back(const_cast<wchar_t*>(L"HostApp.exe"));
    for (const wchar_t* word : words)
        argv.push_back(const_cast<wchar_t*>(word));
    return CHostSessionArgs::Parse(static_cast<int>(argv.size()), argv.data(), args, error);
}

}  // namespace

TEST(HostSessionArgs, DefaultsWithoutOptions)
{
    CHostSessionArgs args;
    std::wstring error;
    ASSERT_TRUE(Parse({}, args, error));
    // Without --plugin the path stays empty and the registered key below is used instead.
    EXPECT_TRUE(args.plugInPath.empty());
    // No plug-in named: the host looks in its own key under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(L"Software\\HostStandIn\\Plug-ins", args.registeredKey);
    EXPECT_TRUE(args.enable);
    EXPECT_FALSE(args.traces);
    EXPECT_TRUE(args.answers.empty());
    EXPECT_TRUE(args.pointsPath.empty());
    EXPECT_TRUE(args.snapshotPath.empty());
}

TEST(HostSessionArgs, ReadsEveryOption)
{
    CHostSessionArgs args;
    std::wstring error;
    // Trace: "--command" takes NAME@SECONDS, so @1.5 becomes 1500 ms. "What@If@0" splits at the
    // last @, keeping "What@If" as the name. "--toggle" takes MIN,MAX in ms, and "--answer" may
    // repeat, each adding one answer.
    ASSERT_TRUE(Parse({L"--plugin", L"C:\\p\\x.rhp", L"--seconds", L"2.5", L"--no-enable",
                       L"--answer", L"click:ok", L"--answer", L"escape", L"--traces",
                       L"--profile-root", L"Software\\Test", L"--dialog-timeout", L"250",
                       L"--points", L"C:\\out\\points.obj", L"--snapshot", L"C:\\out\\view.PNG",
                       L"--ray-delay", L"3", L"--toggle", L"50,400", L"--command",
                       L"Vantorel_Hemisphere@1.5", L"--command", L"What@If@0", L"--cycles", L"20",
                       L"--keep-rays", L"2000000"},
                      args, error));
    EXPECT_EQ(L"C:\\p\\x.rhp", args.plugInPath);
    EXPECT_EQ(2.5, args.seconds);
    EXPECT_FALSE(args.enable);
    EXPECT_TRUE(args.traces);
    EXPECT_EQ(L"Software\\Test", args.profileRoot);
    EXPECT_EQ(2u, args.answers.size());
    EXPECT_EQ(250u, args.dialogTimeoutMs);
    EXPECT_EQ(L"C:\\out\\points.obj", args.pointsPath);
    EXPECT_EQ(L"C:\\out\\view.PNG", args.snapshotPath);
    EXPECT_EQ(3u, args.rayDelayMs);
    EXPECT_EQ(50u, args.toggleMinMs);
    EXPECT_EQ(400u, args.toggleMaxMs);
    ASSERT_EQ(2u, args.commands.size());
    EXPECT_EQ(L"Vantorel_Hemisphere", args.commands[0].name);
    EXPECT_EQ(1500u, args.commands[0].atMs);
    EXPECT_EQ(L"What@If", args.commands[1].name) << "the last @ starts the moment";
    EXPECT_EQ(0u, args.commands[1].atMs);
    EXPECT_EQ(20, args.cycles);
    EXPECT_EQ(2000000u, args.keepRays);
}

// A button's name alone is a click on it, as the usage says.
TEST(HostSessionArgs, AButtonNameAloneClicksIt)
{
    const struct {
        const wchar_t* step;
        CDialogAnswer expected;
    } cases[] = {
        {L"cancel", CDialogAnswer().Click(IDCANCEL)},
        {L"OK", CDialogAnswer().Click(IDOK)},
        {L"retry", CDialogAnswer().Click(IDRETRY)},
        {L"click:cancel", CDialogAnswer().Click(IDCANCEL)},
        {L"radio:1001,ok", CDialogAnswer().Check(1001).Click(IDOK)},
    };
    for (const auto& c : cases) {
        CDialogAnswer answer;
        std::wstring error;
        ASSERT_TRUE(CDialogAnswer::Parse(c.step, answer, error)) << c.step;
        ASSERT_EQ(answer.Steps().size(), c.expected.Steps().size()) << c.step;
        for (size_t i = 0; i < answer.Steps().size(); ++i) {
            EXPECT_EQ(answer.Steps()[i].kind, c.expected.Steps()[i].kind) << c.step;
            EXPECT_EQ(answer.Steps()[i].id, c.expected.Steps()[i].id) << c.step;
        }
    }
    // Refused: a bare number, "radio" without an id, a button name given a value, and an unknown
    // name.
    for (const wchar_t* bad : {L"1", L"radio", L"cancel:1", L"okay"}) {
        CDialogAnswer answer;
        std::wstring error;
        EXPECT_FALSE(CDialogAnswer::Parse(bad, answer, error)) << bad;
    }
}

TEST(HostSessionArgs, RefusesWhatItCannotUse)
{
    // Refused word lists: an option missing its value; seconds that are non-numeric, negative,
    // empty, NaN, infinite or huge; an unknown step or option; a zero timeout or cycle count; a
    // snapshot not named as PNG; a toggle with one value, reversed values or a zero minimum; a
    // command lacking @, a name or a valid time; a non-numeric ray count.
    const std::vector<std::vector<const wchar_t*>> bad = {
        {L"--seconds"}, {L"--seconds", L"soon"}, {L"--seconds", L"-1"}, {L"--seconds", L""},
        {L"--seconds", L"nan"}, {L"--seconds", L"inf"}, {L"--seconds", L"1e300"},
        {L"--answer", L"push:1"}, {L"--plugin"}, {L"--unknown"}, {L"--dialog-timeout", L"0"},
        {L"--points"}, {L"--snapshot"}, {L"--snapshot", L"view.bmp"}, {L"--snapshot", L"png"},
        {L"--ray-delay", L"-1"}, {L"--toggle", L"50"}, {L"--toggle", L"400,50"},
        {L"--toggle", L"0,5"}, {L"--command", L"Name"}, {L"--command", L"@2"},
        {L"--command", L"Name@soon"}, {L"--command", L"Name@"}, {L"--command", L"Name@nan"}, {L"--cycles", L"0"}, {L"--keep-rays", L"many"},
    };
    for (const auto& words : bad) {
        CHostSessionArgs args;
        std::wstring error;
        EXPECT_FALSE(Parse(words, args, error)) << words.size();
        EXPECT_FALSE(error.empty());
    }
}
