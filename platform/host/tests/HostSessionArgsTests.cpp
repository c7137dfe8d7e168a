#include <gtest/gtest.h>

#include <vector>

#include "CHostSession.h"

namespace {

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
    EXPECT_TRUE(args.plugInPath.empty());
    // No plug-in named: the host looks in its own key under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(L"Software\\HostStandIn\\Plug-ins", args.registeredKey);
    EXPECT_TRUE(args.enable);
    EXPECT_FALSE(args.traces);
    EXPECT_TRUE(args.answers.empty());
}

TEST(HostSessionArgs, ReadsEveryOption)
{
    CHostSessionArgs args;
    std::wstring error;
    ASSERT_TRUE(Parse({L"--plugin", L"C:\\p\\x.rhp", L"--seconds", L"2.5", L"--no-enable",
                       L"--answer", L"click:ok", L"--answer", L"escape", L"--traces",
                       L"--profile-root", L"Software\\Test", L"--dialog-timeout", L"250"},
                      args, error));
    EXPECT_EQ(L"C:\\p\\x.rhp", args.plugInPath);
    EXPECT_EQ(2.5, args.seconds);
    EXPECT_FALSE(args.enable);
    EXPECT_TRUE(args.traces);
    EXPECT_EQ(L"Software\\Test", args.profileRoot);
    EXPECT_EQ(2u, args.answers.size());
    EXPECT_EQ(250u, args.dialogTimeoutMs);
}

TEST(HostSessionArgs, RefusesWhatItCannotUse)
{
    const std::vector<std::vector<const wchar_t*>> bad = {
        {L"--seconds"}, {L"--seconds", L"soon"}, {L"--seconds", L"-1"},
        {L"--answer", L"push:1"}, {L"--plugin"}, {L"--unknown"}, {L"--dialog-timeout", L"0"},
    };
    for (const auto& words : bad) {
        CHostSessionArgs args;
        std::wstring error;
        EXPECT_FALSE(Parse(words, args, error)) << words.size();
        EXPECT_FALSE(error.empty());
    }
}
