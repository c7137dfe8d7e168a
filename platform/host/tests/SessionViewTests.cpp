// The three orthographic views: where a point lands, that the scale fits the
// points, and that the drawing puts each mark where the projection says.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "CSessionView.h"
#include "CWindowSnapshot.h"

namespace {

typedef CViewProjection::View View;
// The order top, front, right matters: MoveCase indexes its across and down arrays with the view
// value itself, so these enumerators must be 0, 1 and 2 in this order.
const View kViews[] = {CViewProjection::top, CViewProjection::front, CViewProjection::right};
// One 640 by 480 client area for every projection and snapshot in this file.
const RECT kArea = {0, 0, 640, 480};

CBoundingBox BoxOf(const std::vector<ON_3dPoint>& points)
{
    CBoundingBox box;
    for (const ON_3dPoint& point : points)
        box.Include(point);
    return box;
}

// Builds one host ray at the given point; the view treats a repeat of the same ray as no new
// sample, so each call in a test passes its own counter.
CHostRay Sample(const ON_3dPoint& at, LONGLONG counter, unsigned flags = 0,
                const ON_3dVector& direction = ON_3dVector(1, 0, 0))
{
    CHostRay ray;
    ray.ray.m_P = at;
    ray.ray.m_V = direction;
    ray.flags = flags;
    ray.counter = counter;
    return ray;
}

// Half-open like a RECT: the right and bottom edges are outside, so a pixel at x == right fails.
bool Inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// The part of a pane below the caption and inside the margin, where the
// points are drawn; one pixel of rounding allowed.
RECT DrawingOf(const RECT& pane)
{
    // DrawingOf widens the inner area by one pixel on the left and top and two on the right and
    // bottom, the extra one because Inside excludes the right and bottom edges. For a pane 0..200
    // wide, the drawing runs from kMargin - 1 to 202 - kMargin.
    return RECT{pane.left + CViewProjection::kMargin - 1,
                pane.top + CViewProjection::kMargin + CViewProjection::kCaption - 1,
                pane.right - CViewProjection::kMargin + 2, pane.bottom - CViewProjection::kMargin + 2};
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Coordinates that a tracker in trouble may send: the view must neither
// stall on them nor draw outside its panes.
struct ExtremeCase {
    const char* name;
    std::vector<ON_3dPoint> points;
    bool grid;  // false: the coordinates are coarser than any grid that fits
};

// Each case feeds a bounding box the view cannot simply scale: non-finite coordinates, spans at
// the limits of float and double, the least subnormal, or an extent so small beside its magnitude
// that adding one inch changes nothing. The grid flag says whether at least two grid lines fit
// each way.
const ExtremeCase kExtremeCases[] = {
    {"one point at the origin", {{0, 0, 0}}, true},
    {"no finite point", {{kNaN, 0, 0}, {kInf, -kInf, 1}}, true},
    {"the float's extremes", {{-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}}, true},
    {"the origin and one float maximum", {{0, 0, 0}, {FLT_MAX, 0, 0}}, true},
    {"the double's extremes", {{-DBL_MAX, -DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX, DBL_MAX}}, true},
    {"the least double", {{DBL_TRUE_MIN, -DBL_TRUE_MIN, 0}}, true},
    {"one point at the float maximum", {{FLT_MAX, FLT_MAX, FLT_MAX}}, false},
    {"two points far out, an inch apart", {{1e20, 1e20, 1e20}, {1e20, 1e20, 1e20 + 1}}, false},
    {"extremes among not a number", {{kNaN, kNaN, kNaN}, {-FLT_MAX, 0, 0}, {kInf, 0, 0}, {FLT_MAX, 1, 1}},
     true},
};

bool IsFinite(const ON_3dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

struct FitCase {
    const char* name;
    std::vector<ON_3dPoint> points;
    bool fills;  // false: thinner than the least extent, so drawn smaller
};

}  // namespace

TEST(ViewProjection, ScalesToThePointsInEveryView)
{
    // The first two cases are smaller than any extent the projection will stretch to the pane, so
    // their points must occupy under half of it; the rest must reach at least 97 percent in some
    // view.
    const FitCase cases[] = {
        {"one point", {{3, 4, 5}}, false},
        {"tiny cluster", {{1, 1, 1}, {1.001, 1.002, 1}}, false},
        {"wide in X", {{-50, 0, 0}, {50, 1, 1}}, true},
        {"tall in Z", {{0, 0, -2}, {0.5, 0.5, 30}}, true},
        {"deep in Y, all negative", {{-10, -80, -3}, {-9, -20, -1}}, true},
        {"a cube", {{0, 0, 0}, {2, 2, 2}, {1, 1, 1}}, true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CViewProjection projection(kArea, BoxOf(c.points));
        // The largest fraction of a drawing, in either direction and in any view, that the mapped
        // points span.
        double widest = 0;  // the largest share of a drawing that the points span
        for (View view : kViews) {
            const RECT drawing = DrawingOf(projection.Pane(view));
            LONG left = LONG_MAX, right = LONG_MIN, top = LONG_MAX, bottom = LONG_MIN;
            for (const ON_3dPoint& point : c.points) {
                const POINT at = projection.Map(view, point);
                EXPECT_TRUE(Inside(drawing, at)) << CViewProjection::Name(view) << " " << at.x
                                                 << "," << at.y;
                left = std::min(left, at.x);
                right = std::max(right, at.x);
                top = std::min(top, at.y);
                bottom = std::max(bottom, at.y);
            }
            // Subtracting 3 undoes DrawingOf's widening, leaving the pane less its two margins as
            // the width the points are measured against.
            widest = std::max(widest, (right - left) / double(drawing.right - drawing.left - 3));
            widest = std::max(widest, (bottom - top) / double(drawing.bottom - drawing.top - 3));
        }
        if (c.fills)
            EXPECT_GT(widest, 0.97);
        else
            EXPECT_LT(widest, 0.5);
    }
}

struct MoveCase {
    const char* name;
    ON_3dPoint step;
    // Screen direction of the move in the top, front and right views:
    // -1, 0 or +1 across (x) and down (y).
    int across[3];
    int down[3];
};

// Returns -1, 0 or +1; comparing signs of screen moves keeps the test free of the scale.
int Sign(LONG value)
{
    return (value > 0) - (value < 0);
}

TEST(ViewProjection, LooksDownFromTopAndInFromFrontAndRight)
{
    // Read together, the rows say: top view, +X goes right and +Y goes up the screen; front view,
    // +X goes right and +Z goes up; right view, +Y goes right and +Z goes up.
    const MoveCase cases[] = {
        {"+X", {1, 0, 0}, {1, 1, 0}, {0, 0, 0}},
        {"+Y", {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"+Z", {0, 0, 1}, {0, 0, 0}, {0, -1, -1}},
    };
    // From lies well inside the box, so a step of one in any axis still lands inside it.
    const CViewProjection projection(kArea, BoxOf({{-2, -2, -2}, {2, 2, 2}}));
    const ON_3dPoint from(0.5, -0.25, 0.75);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ON_3dPoint to(from.x + c.step.x, from.y + c.step.y, from.z + c.step.z);
        for (View view : kViews) {
            const POINT a = projection.Map(view, from);
            const POINT b = projection.Map(view, to);
            EXPECT_EQ(c.across[view], Sign(b.x - a.x)) << CViewProjection::Name(view);
            EXPECT_EQ(c.down[view], Sign(b.y - a.y)) << CViewProjection::Name(view);
        }
    }
}

TEST(ViewProjection, ViewsLineUpAsOnADrawingSheet)
{
    // The box is of unequal extent in each axis, so a pane layout that happened to work only for a
    // cube would show here.
    const CViewProjection projection(kArea, BoxOf({{-7, 1, 0}, {3, 4, 12}}));
    const RECT& top = projection.Pane(CViewProjection::top);
    const RECT& front = projection.Pane(CViewProjection::front);
    const RECT& right = projection.Pane(CViewProjection::right);
    // Top above front, right beside front, none overlapping.
    EXPECT_EQ(top.left, front.left);
    EXPECT_LE(top.bottom, front.top);
    EXPECT_EQ(front.top, right.top);
    EXPECT_LE(front.right, right.left);
    RECT overlap;
    // The figures pane must sit clear of both the top and the right panes, taking the corner a
    // drawing sheet leaves free.
    EXPECT_FALSE(IntersectRect(&overlap, &top, &projection.FiguresPane()));
    EXPECT_FALSE(IntersectRect(&overlap, &right, &projection.FiguresPane()));

    const ON_3dPoint points[] = {{-7, 1, 0}, {3, 4, 12}, {0, 2.5, 6}, {-1.25, 3.3, 0.1}};
    for (const ON_3dPoint& point : points) {
        const POINT inTop = projection.Map(CViewProjection::top, point);
        const POINT inFront = projection.Map(CViewProjection::front, point);
        const POINT inRight = projection.Map(CViewProjection::right, point);
        EXPECT_EQ(inTop.x, inFront.x);  // X in the same column
        // The front and right views share Z as their vertical axis, so a point's row must match
        // exactly, not just within rounding.
        EXPECT_EQ(inFront.y, inRight.y);  // Z in the same row
        EXPECT_TRUE(Inside(top, inTop));
        EXPECT_TRUE(Inside(front, inFront));
        EXPECT_TRUE(Inside(right, inRight));
    }
}

// The grid's lines are counted before any is drawn: a box of 1e38 inches
// once asked for some 1e32 of them.
TEST(ViewProjection, GridAndPixelsStayBoundedWhateverTheCoordinates)
{
    for (const ExtremeCase& c : kExtremeCases) {
        SCOPED_TRACE(c.name);
        const CViewProjection projection(kArea, BoxOf(c.points));
        // Even for a box with no finite point or no extent, the scale must stay positive so
        // mapping never divides by zero or flips.
        EXPECT_GT(projection.PixelsPerInch(), 0);
        const double step = projection.GridStep();
        EXPECT_TRUE(std::isfinite(step));
        for (View view : kViews) {
            SCOPED_TRACE(CViewProjection::Name(view));
            const RECT& pane = projection.Pane(view);
            const CViewProjection::GridLines columns = projection.Columns(view);
            const CViewProjection::GridLines rows = projection.Rows(view);
            const LONG width = pane.right - pane.left;
            // The caption is excluded from the height because grid rows are drawn only below it.
            const LONG height = pane.bottom - pane.top - CViewProjection::kCaption;
            // The line count is bounded by one per kGridPixels across the pane plus one, so
            // drawing the grid takes a number of steps set by the pane, whatever the box's size.
            ASSERT_LE(columns.count, width / CViewProjection::kGridPixels + 1);
            ASSERT_LE(rows.count, height / CViewProjection::kGridPixels + 1);
            // With grid true, each view must show at least two columns and two rows; with grid
            // false, at least one of them has one line or none.
            EXPECT_EQ(c.grid, columns.count > 1 && rows.count > 1)
                << columns.count << " columns, " << rows.count << " rows";
            for (int k = 0; k < columns.count; ++k) {
                // Line k lies at world coordinate (first + k) * step; Pixel turns the double
                // screen coordinate into a LONG, which must fall inside the pane.
                const LONG x = CViewProjection::Pixel(projection.ScreenX(view, (columns.first + k) * step));
                EXPECT_TRUE(x >= pane.left && x <= pane.right) << x;
            }
            for (int k = 0; k < rows.count; ++k) {
                const LONG y = CViewProjection::Pixel(projection.ScreenY(view, (rows.first + k) * step));
                EXPECT_TRUE(y >= pane.top + CViewProjection::kCaption && y <= pane.bottom) << y;
            }
            // Every finite point in the drawing; the others at least somewhere a pixel can be.
            for (const ON_3dPoint& point : c.points) {
                const POINT at = projection.Map(view, point);
                if (IsFinite(point)) {
                    EXPECT_TRUE(Inside(DrawingOf(pane), at)) << at.x << "," << at.y;
                } else {
                    // Non-finite points have no place in the drawing, but their mapped pixels must
                    // still be bounded by kPixelLimit so drawing calls never see wild values.
                    EXPECT_LE(std::abs(at.x), CViewProjection::kPixelLimit);
                    EXPECT_LE(std::abs(at.y), CViewProjection::kPixelLimit);
                }
            }
        }
    }
}

TEST(SessionView, KeepsARecentPathAndTheWholeSessionInView)
{
    CSessionView view;
    EXPECT_TRUE(view.AddSample(Sample(ON_3dPoint(-40, -30, -20), 1)));
    // Same point and same counter: the view rejects the duplicate, so the path and extent count it
    // once.
    EXPECT_FALSE(view.AddSample(Sample(ON_3dPoint(-40, -30, -20), 1)));  // the same ray again
    // After the first sample, kPathSamples + 10 more arrive; the path keeps only the newest
    // kPathSamples, dropping the first sample and loop samples 0 to 9, so its front is sample 10
    // at x = 0.1.
    const size_t more = CSessionView::kPathSamples + 10;
    for (size_t i = 0; i < more; ++i)
        view.AddSample(Sample(ON_3dPoint(0.01 * i, 0, 0), 2 + static_cast<LONGLONG>(i)));

    ASSERT_EQ(CSessionView::kPathSamples, view.Path().size());
    EXPECT_EQ(0.01 * 10, view.Path().front().x);
    EXPECT_EQ(0.01 * (more - 1), view.Path().back().x);
    // The first sample has left the path but not the view's extent.
    const CViewProjection projection = view.Projection(kArea);
    for (View v : kViews)
        EXPECT_TRUE(Inside(DrawingOf(projection.Pane(v)),
                           projection.Map(v, ON_3dPoint(-40, -30, -20))));
}

struct StylusCase {
    const char* name;
    unsigned flags;
    COLORREF color;
};

TEST(SessionView, DrawsEachMarkWhereTheProjectionSays)
{
    const StylusCase cases[] = {
        {"button up", 0, CSessionView::kStylusColor},
        {"button pressed", 1, CSessionView::kPressedColor},
    };
    for (const StylusCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSessionView view;
        // A path along X, then the stylus pointing along +X.
        view.AddSample(Sample(ON_3dPoint(-4, -3, -2), 1));
        view.AddSample(Sample(ON_3dPoint(4, -3, -2), 2));
        const ON_3dPoint stylus(1, 3, 2);
        // The last sample is the stylus: its counter 3 makes it new, flags choose its colour, and
        // the direction (5, 0, 0) lies along +X.
        view.AddSample(Sample(stylus, 3, c.flags, ON_3dVector(5, 0, 0)));
        const ON_3dPoint picked[] = {{-2, 2, 1}, {2.5, -1, -1}};
        for (const ON_3dPoint& point : picked)
            view.AddPickedPoint(point);

        CWindowSnapshot snapshot;
        ASSERT_TRUE(snapshot.Render(view, kArea.right, kArea.bottom));
        const CDibSection& picture = snapshot.Picture();
        const CViewProjection projection = view.Projection(kArea);
        for (View v : kViews) {
            SCOPED_TRACE(CViewProjection::Name(v));
            for (const ON_3dPoint& point : picked) {
                const POINT at = projection.Map(v, point);
                // Picked points must be drawn in their own colour at exactly the pixel Map gives,
                // in all three views.
                EXPECT_EQ(CSessionView::kPickedColor, picture.PixelAt(at.x, at.y));
            }
            const POINT tip = projection.Map(v, stylus);
            EXPECT_EQ(c.color, picture.PixelAt(tip.x, tip.y));
            // Along +X the direction lies flat in the top and front views and
            // points straight out of the right view.
            const COLORREF along = picture.PixelAt(tip.x + CSessionView::kDirectionPixels - 8, tip.y);
            if (v == CViewProjection::right)
                EXPECT_NE(c.color, along);
            else
                EXPECT_EQ(c.color, along);
        }
        // The path's middle, where no other mark is: on screen it runs across
        // the top and front views.
        for (View v : {CViewProjection::top, CViewProjection::front}) {
            // (0, -3, -2) is the middle of the path from x = -4 to 4, away from the stylus and
            // picked marks, and on screen the path runs across in top and front only.
            const POINT middle = projection.Map(v, ON_3dPoint(0, -3, -2));
            EXPECT_EQ(CSessionView::kPathColor, picture.PixelAt(middle.x, middle.y));
        }
    }
}

TEST(SessionView, EmptyViewDrawsItsPanesWithoutMarks)
{
    CSessionView view;
    CWindowSnapshot snapshot;
    ASSERT_TRUE(snapshot.Render(view, kArea.right, kArea.bottom));
    const CDibSection& picture = snapshot.Picture();
    const CViewProjection projection = view.Projection(kArea);
    const COLORREF marks[] = {CSessionView::kPathColor, CSessionView::kPickedColor,
                              CSessionView::kStylusColor, CSessionView::kPressedColor};
    for (View v : kViews) {
        const RECT& pane = projection.Pane(v);
        // Scanning every pixel of each pane for the four mark colours; paneSeen also requires the
        // pane background to have been painted somewhere, so a blank render cannot pass.
        bool paneSeen = false;
        for (LONG y = pane.top; y < pane.bottom; ++y) {
            for (LONG x = pane.left; x < pane.right; ++x) {
                const COLORREF pixel = picture.PixelAt(x, y);
                paneSeen = paneSeen || pixel == CSessionView::kPaneColor;
                for (COLORREF mark : marks)
                    ASSERT_NE(mark, pixel) << CViewProjection::Name(v) << " " << x << "," << y;
            }
        }
        EXPECT_TRUE(paneSeen) << CViewProjection::Name(v);
    }
}

// The stylus where its position is finite, and nothing of it where it is not;
// the rendering itself must return.
TEST(SessionView, DrawsWhateverTheCoordinates)
{
    for (const ExtremeCase& c : kExtremeCases) {
        SCOPED_TRACE(c.name);
        CSessionView view;
        LONGLONG counter = 0;
        for (const ON_3dPoint& point : c.points) {
            // The direction pairs the point's x with 1e300 and NaN, so drawing the direction line
            // faces bad values too.
            view.AddSample(Sample(point, ++counter, 0, ON_3dVector(point.x, 1e300, kNaN)));
            view.AddPickedPoint(point);
        }
        CWindowSnapshot snapshot;
        ASSERT_TRUE(snapshot.Render(view, kArea.right, kArea.bottom));
        const CDibSection& picture = snapshot.Picture();
        const CViewProjection projection = view.Projection(kArea);
        // The stylus is drawn at the last sample; where that point is finite its pixel must carry
        // the stylus colour, and where it is not, no pixel of any pane may.
        const ON_3dPoint& last = c.points.back();
        for (View v : kViews) {
            SCOPED_TRACE(CViewProjection::Name(v));
            const RECT& pane = projection.Pane(v);
            if (IsFinite(last)) {
                const POINT tip = projection.Map(v, last);
                EXPECT_EQ(CSessionView::kStylusColor, picture.PixelAt(tip.x, tip.y));
                continue;
            }
            for (LONG y = pane.top; y < pane.bottom; ++y) {
                for (LONG x = pane.left; x < pane.right; ++x)
                    ASSERT_NE(CSessionView::kStylusColor, picture.PixelAt(x, y)) << x << "," << y;
            }
        }
    }
}

// The smoothing level is a row of the figures pane: each level reads
// differently there, and nothing of it is drawn before a level is known.
TEST(SessionView, ShowsTheSmoothingLevelAmongTheFigures)
{
    // The empty string comes first: no level known, so the figures pane must differ from every
    // named level as well.
    const wchar_t* const levels[] = {L"", L"Off", L"Light", L"Medium", L"Strong"};
    std::vector<std::vector<COLORREF>> panes;
    for (const wchar_t* level : levels) {
        CSessionView view;
        view.AddSample(Sample(ON_3dPoint(1, 2, 3), 1));
        view.SetSmoothing(level);
        EXPECT_EQ(view.Smoothing(), level);
        CWindowSnapshot snapshot;
        ASSERT_TRUE(snapshot.Render(view, kArea.right, kArea.bottom));
        const CViewProjection projection = view.Projection(kArea);
        const RECT& pane = projection.FiguresPane();
        // Every pixel of the figures pane, row by row, forms one level's picture for the pairwise
        // comparison below.
        std::vector<COLORREF> pixels;
        for (LONG y = pane.top; y < pane.bottom; ++y)
            for (LONG x = pane.left; x < pane.right; ++x)
                pixels.push_back(snapshot.Picture().PixelAt(x, y));
        panes.push_back(pixels);
    }
    // Five levels give ten pairs, and each pair's pictures must differ somewhere.
    for (size_t a = 0; a < panes.size(); ++a)
        for (size_t b = a + 1; b < panes.size(); ++b)
            EXPECT_NE(panes[a], panes[b]) << "levels " << a << " and " << b << " look alike";
}
