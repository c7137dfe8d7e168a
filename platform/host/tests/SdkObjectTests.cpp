// HostSdk.dll's objects without a host application and with one.
#include <gtest/gtest.h>
#include "ProgramFolder.h"

#include <string>

#include "CHostApplication.h"
#include "rhinoSdk.h"
#include "UniqueHandle.h"

namespace {

// Overrides return fixed values; the tests use this class for its module, folder, menu and SendRay
// behaviour, which come from the SDK base, not from these values.
class CTestPlugIn : public CRhinoDigitizerPlugIn {
public:
    GUID PlugInUuid() const override { return GUID{0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}}; }
    const wchar_t* PlugInName() const override { return L"Test PlugIn"; }
    const wchar_t* PlugInVersionText() const override { return L"0.1"; }
    void SetDigitizerEnabled(bool) override {}
    int UnitSystem() const override { return 8; }
    double PointTolerance() const override { return 0.01; }
};

class CTestCommand : public CRhinoCommand {
public:
    CTestCommand() : CRhinoCommand(0, 0, nullptr, 0) {}
    GUID CommandUUID() override { return GUID{}; }
    using CRhinoCommand::EnglishCommandName;
    // The using-declaration above keeps the base class's other EnglishCommandName overloads
    // visible, since declaring this override would otherwise hide them.
    const wchar_t* EnglishCommandName() override { return L"TestCommand"; }
    const wchar_t* LocalCommandName() override { return L"TestCommandLocal"; }
    result RunCommand(const CRhinoCommandContext&) override { return success; }
};

// Static, as a plug-in library holds them: they live in this program's image.
CTestPlugIn g_plugIn;
// Both globals are constructed during static initialization inside the test executable, so the
// first test can expect them already registered and tied to the executable's own module.
CTestCommand g_command;

// Walks the SDK's command list by index and counts entries whose CommandInstance is the given
// module.
int CommandsOf(HMODULE module)
{
    int count = 0;
    for (int i = 0; i < HostSdk_CommandCount(); ++i) {
        if (HostSdk_CommandAt(i)->CommandInstance() == module)
            ++count;
    }
    return count;
}

}  // namespace

TEST(SdkObjects, StaticObjectsKnowTheirModuleAndAreRegistered)
{
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_EQ(self, g_plugIn.PlugInInstance());
    EXPECT_EQ(&g_plugIn, HostSdk_FindPlugIn(self));
    EXPECT_EQ(self, g_command.CommandInstance());
    EXPECT_EQ(1, CommandsOf(self));
    // Calling through a base-class reference checks that the virtual call reaches this override.
    EXPECT_STREQ(L"TestCommand", static_cast<const CRhinoCommand&>(g_command).EnglishCommandName());
}

TEST(SdkObjects, DestructionUnregisters)
{
    const int before = HostSdk_CommandCount();
    {
        CTestCommand local;
        EXPECT_EQ(before + 1, HostSdk_CommandCount());
        // A newly constructed command is appended, so it sits at the old count's index.
        EXPECT_EQ(&local, HostSdk_CommandAt(before));
    }
    EXPECT_EQ(before, HostSdk_CommandCount());

    // A heap object lies in no image: it has no module, so it is not found.
    CTestPlugIn* heap = new CTestPlugIn;
    ASSERT_NE(nullptr, heap);
    EXPECT_EQ(nullptr, heap->PlugInInstance());
    delete heap;
    EXPECT_EQ(&g_plugIn, HostSdk_FindPlugIn(GetModuleHandleW(nullptr)));
    // With the heap object deleted, the executable's module still finds g_plugIn, and a null
    // module finds nothing, so the heap plug-in's null module was never a key that lookup answers
    // to.
    EXPECT_EQ(nullptr, HostSdk_FindPlugIn(nullptr));
}

TEST(SdkObjects, WithoutHostTheSdkAnswersForIt)
{
    // ASSERT, because every check below depends on the SDK running without a host; with none, the
    // application name falls back to "Host".
    ASSERT_EQ(nullptr, HostSdk_Services());
    EXPECT_EQ(nullptr, RhinoApp().MainWnd());
    ON_wString name;
    RhinoApp().GetApplicationName(name);
    EXPECT_STREQ(L"Host", static_cast<const wchar_t*>(name));

    ON_wString folder;
    EXPECT_EQ(1, g_plugIn.GetPlugInFolder(folder));
    EXPECT_EQ(ProgramFolder(), std::wstring(folder));

    CUniqueHandle<MenuTraits> bar(CreateMenu());
    EXPECT_EQ(0, g_plugIn.InsertPlugInMenuToRhinoMenu(bar.Get(), 0));
    g_plugIn.SendRay(ON_3dRay(), 1);  // ignored, no host to take it
}

TEST(SdkObjects, WithHostTheSdkForwardsToIt)
{
    CHostOptions options;
    options.applicationName = L"Host Stand-in Test";
    CHostApplication app(options);
    std::wstring error;
    // The wide error text is narrowed one character at a time, which is enough for ASCII messages
    // in the failure output.
    ASSERT_TRUE(app.Create(error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(&app, HostSdk_Services());

    HWND wnd = RhinoApp().MainWnd();
    ASSERT_TRUE(IsWindow(wnd));
    EXPECT_EQ(nullptr, GetParent(wnd));
    wchar_t title[64];
    GetWindowTextW(wnd, title, 64);
    EXPECT_STREQ(L"Host Stand-in Test", title);
    HMENU bar = GetMenu(wnd);
    ASSERT_NE(nullptr, bar);
    wchar_t first[32];
    GetMenuStringW(bar, 0, first, 32, MF_BYPOSITION);
    EXPECT_STREQ(L"&File", first);

    ON_wString name;
    RhinoApp().GetApplicationName(name);
    EXPECT_STREQ(L"Host Stand-in Test", static_cast<const wchar_t*>(name));

    ON_wString folder;
    EXPECT_EQ(1, g_plugIn.GetPlugInFolder(folder));
    EXPECT_EQ(ProgramFolder(), std::wstring(folder));
    app.SetReportNoPlugInFolder(true);
    // With the report switch on, GetPlugInFolder returns 0, even though the same call returned 1
    // and the folder just before.
    EXPECT_EQ(0, g_plugIn.GetPlugInFolder(folder));

    g_plugIn.SendRay(ON_3dRay(), 1);
    EXPECT_EQ(1, app.Digitizer().Counts().rays);
}

TEST(SdkObjects, HostRemovesItselfWhenDestroyed)
{
    {
        CHostApplication app;
        std::wstring error;
        ASSERT_TRUE(app.Create(error));
    }
    // The destructor must clear the services pointer; the no-host test asserts null, so a host
    // left registered would break it whenever it runs afterwards.
    EXPECT_EQ(nullptr, HostSdk_Services());
}
