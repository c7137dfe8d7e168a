// The host's main window as a view of the session, with a fixture plug-in:
// it follows the stylus from another thread, shows the picked points, and a
// session writes the points and the window's picture when asked.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "CHostSession.h"
#include "CPointsFile.h"
#include "CWindowSnapshot.h"
#include "TestFiles.h"

namespace {

// The process id makes the profile root distinct per test run; each test deletes the tree under
// HKEY_CURRENT_USER when done.
const std::wstring kProfileRoot =
    L"Software\\HostStandIn\\Tests\\View-" + std::to_wstring(GetCurrentProcessId());

// Once around a circle of radius 5 in the XY plane while rising 2 inches.
ON_3dRay CircleRay(int i, int count)
{
    // i runs below count, so the last ray stops just short of a full turn and of height 2.
    const double angle = 2 * 3.14159265358979 * i / count;
    ON_3dRay ray;
    ray.m_P = ON_3dPoint(5 * std::cos(angle), 5 * std::sin(angle), 2.0 * i / count);
    ray.m_V = ON_3dVector(0, 0, 1);
    return ray;
}

// Exact equality: the view must hold the very values sent, not nearby ones.
bool SamePoint(const ON_3dPoint& a, const ON_3dPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::wstring TempPath(const wchar_t* name)
{
    // The temporary folder path ends in a backslash, so the name is appended directly.
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

std::string ReadAll(const std::wstring& path)
{
    // Read in binary so the bytes compare exactly as written, line endings included.
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST(HostView, FollowsTheStylusFromTheReaderThreadAndShowsThePickedPoints)
{
    CHostOptions options;
    options.profileRoot = kProfileRoot;
    std::wstring error;
    {
        CHostApplication app(options);
        ASSERT_TRUE(app.Create(error));
        ASSERT_TRUE(app.LoadPlugIn(BesideTests(L"FixtureGood.rhp").c_str(), error));
        app.SetDigitizerEnabled(true);
        // The fixture plug-in is treated as a digitizer plug-in so rays can be sent through it.
        auto* plugIn = static_cast<CRhinoDigitizerPlugIn*>(app.PlugIn());

        // The button goes down at every 25th ray, away from where the path ends.
        const int kRays = 200;
        std::thread reader([&] {
            // Presses fall at i = 12, 37, ..., 187, each between released rays, giving 8 rising
            // edges and 8 picks. The last ray, 199, is released.
            for (int i = 0; i < kRays; ++i)
                plugIn->SendRay(CircleRay(i, kRays), i % 25 == 12 ? 1 : 0);
        });
        // All rays are sent before pumping, so the view can only catch up through its timer during
        // PumpMessages.
        reader.join();

        // Only the view's timer brings the latest ray into the view.
        const ON_3dPoint last = CircleRay(kRays - 1, kRays).m_P;
        const DWORD start = GetTickCount();
        // Pumps until the path ends at the last ray, giving up after 20000 ms of ticks.
        while ((app.View().Path().empty() || !SamePoint(last, app.View().Path().back())) &&
               GetTickCount() - start < 20000)
            app.PumpMessages(20);
        ASSERT_FALSE(app.View().Path().empty());
        EXPECT_TRUE(SamePoint(last, app.View().Path().back()));

        const std::vector<ON_3dPoint> picked = app.Digitizer().PickedPoints();
        ASSERT_EQ(8u, picked.size());
        ASSERT_EQ(picked.size(), app.View().PickedPoints().size());
        for (size_t i = 0; i < picked.size(); ++i)
            EXPECT_TRUE(SamePoint(picked[i], app.View().PickedPoints()[i])) << i;

        // The window's picture: its client area, each picked point where the
        // projection puts it in each of the three views.
        CWindowSnapshot snapshot;
        // The picture must match the client area, and each picked point's pixel must be the picked
        // color in every projected view.
        ASSERT_TRUE(snapshot.Take(app.MainWnd(), app.View()));
        RECT client;
        GetClientRect(app.MainWnd(), &client);
        EXPECT_EQ(client.right, snapshot.Picture().Width());
        EXPECT_EQ(client.bottom, snapshot.Picture().Height());
        const CViewProjection projection = app.View().Projection(client);
        for (int view = 0; view < CViewProjection::kViewCount; ++view) {
            for (const ON_3dPoint& point : picked) {
                const POINT at = projection.Map(static_cast<CViewProjection::View>(view), point);
                EXPECT_EQ(CSessionView::kPickedColor, snapshot.Picture().PixelAt(at.x, at.y))
                    << CViewProjection::Name(static_cast<CViewProjection::View>(view));
            }
        }
        // The plug-in is unloaded while the application still exists, before the block ends.
        app.UnloadPlugIn();
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileRoot.c_str());
}

namespace {

// A session whose stylus picks three points as soon as it is enabled.
class PickingSession : public CHostSession {
public:
    static ON_3dPoint PointAt(int i) { return ON_3dPoint(i, -2.5 * i, 0.125 * i); }

    explicit PickingSession(const CHostSessionArgs& args) : CHostSession(args) {}

protected:
    // Flags 0,1,0,1,0,1 rise at 1, 3 and 5, matching the expected points. RequestEnd ends the
    // session well before its 10 seconds.
    void OnEnabled() override
    {
        auto* plugIn = static_cast<CRhinoDigitizerPlugIn*>(App().PlugIn());
        for (int i = 0; i < 6; ++i) {
            ON_3dRay ray;
            ray.m_P = PointAt(i);
            plugIn->SendRay(ray, i % 2);
        }
        RequestEnd();
    }
};

struct OutputCase {
    const char* name;
    const wchar_t* points;    // under the temporary folder; null: not asked
    const wchar_t* snapshot;  // likewise
    int exitCode;
    bool pointsWritten;
    bool snapshotWritten;
};

}  // namespace

TEST(HostView, SessionWritesThePointsAndThePictureItWasAskedFor)
{
    // A refused points file makes the session exit with exitOutput yet still write the picture; a
    // refused picture alone gives the same exit code.
    const OutputCase cases[] = {
        {"neither", nullptr, nullptr, CHostSession::exitOk, false, false},
        {"both", L"view-test-points.txt", L"view-test-session.png", CHostSession::exitOk, true, true},
        {"points as OBJ", L"view-test-points.obj", nullptr, CHostSession::exitOk, true, false},
        {"points refused, picture still taken", L"no-such-folder\\points.txt",
         L"view-test-session.png", CHostSession::exitOutput, false, true},
        {"picture refused", nullptr, L"no-such-folder\\session.png", CHostSession::exitOutput, false,
         false},
    };
    const std::vector<ON_3dPoint> expected = {PickingSession::PointAt(1), PickingSession::PointAt(3),
                                              PickingSession::PointAt(5)};
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHostSessionArgs args;
        args.plugInPath = BesideTests(L"FixtureGood.rhp");
        args.seconds = 10;
        args.profileRoot = kProfileRoot;
        if (c.points)
            args.pointsPath = TempPath(c.points);
        if (c.snapshot)
            args.snapshotPath = TempPath(c.snapshot);
        // Leftovers from an earlier run are deleted so Exists reflects only this session.
        DeleteFileW(args.pointsPath.c_str());
        DeleteFileW(args.snapshotPath.c_str());

        EXPECT_EQ(c.exitCode, PickingSession(args).Run());
        if (c.points) {
            EXPECT_EQ(c.pointsWritten, Exists(args.pointsPath));
        }
        if (c.pointsWritten) {
            // The expected bytes come from CPointsFile::Text, choosing the OBJ form by the file's
            // extension.
            EXPECT_EQ(CPointsFile::Text(expected, CPointsFile::IsObj(args.pointsPath)),
                      ReadAll(args.pointsPath));
        }
        if (c.snapshot) {
            EXPECT_EQ(c.snapshotWritten, Exists(args.snapshotPath));
        }
        DeleteFileW(args.pointsPath.c_str());
        DeleteFileW(args.snapshotPath.c_str());
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileRoot.c_str());
}
