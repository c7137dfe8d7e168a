#include "CViewProjection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

RECT PaneAt(const RECT& area, int column, int row, int width, int height)
{
    const int left = area.left + column * width;
    const int top = area.top + row * height;
    return RECT{left, top, left + width, top + height};
}

bool IsFinite(const ON_3dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The least of 1, 2 or 5 times a power of ten that is at least `least`.
double RoundStep(double least)
{
    if (!(least > 0) || !std::isfinite(least))
        return 0;
    const double factors[] = {1, 2, 5};
    // From a decade below, in case log10 rounds up.
    double decade = std::pow(10.0, std::floor(std::log10(least)) - 1);
    for (int i = 0; i < 3; ++i, decade *= 10) {
        for (double factor : factors) {
            if (decade * factor >= least)
                return std::isfinite(decade * factor) ? decade * factor : 0;
        }
    }
    return 0;
}

// Whole numbers beyond this are no longer all representable as doubles.
const double kExactWholeNumbers = 9007199254740992.0;  // 2^53

}  // namespace

CViewProjection::CViewProjection(const RECT& area, const CBoundingBox& box)
{
    // Equal panes, so that the shared centre falls on the same pixel of each.
    const int width = std::max(0L, (area.right - area.left) / 2);
    const int height = std::max(0L, (area.bottom - area.top) / 2);
    m_panes[top] = PaneAt(area, 0, 0, width, height);
    m_figures = PaneAt(area, 1, 0, width, height);
    m_panes[front] = PaneAt(area, 0, 1, width, height);
    m_panes[right] = PaneAt(area, 1, 1, width, height);

    const double drawingWidth = std::max(1, width - 2 * kMargin);
    const double drawingHeight = std::max(1, height - 2 * kMargin - kCaption);
    m_offsetX = kMargin + drawingWidth / 2;
    m_offsetY = kMargin + kCaption + drawingHeight / 2;

    ON_3dPoint low(-kMinExtent / 2, -kMinExtent / 2, -kMinExtent / 2);
    ON_3dPoint high(kMinExtent / 2, kMinExtent / 2, kMinExtent / 2);
    if (!box.empty && IsFinite(box.min) && IsFinite(box.max)) {
        low = box.min;
        high = box.max;
    }
    // In halves, so that a box from -DBL_MAX to DBL_MAX has a centre and an
    // extent: whole, its extent would be infinite and its scale zero.
    m_centre = ON_3dPoint(low.x / 2 + high.x / 2, low.y / 2 + high.y / 2, low.z / 2 + high.z / 2);
    const double x = std::max(high.x / 2 - low.x / 2, kMinExtent / 2);
    const double y = std::max(high.y / 2 - low.y / 2, kMinExtent / 2);
    const double z = std::max(high.z / 2 - low.z / 2, kMinExtent / 2);
    // Across, the top and front views show X and the right view Y; up, the
    // top view shows Y and the other two Z.
    m_scale = std::min(drawingWidth / 2 / std::max(x, y), drawingHeight / 2 / std::max(y, z));
    m_gridStep = RoundStep(kGridPixels / m_scale);
}

const wchar_t* CViewProjection::Name(View view)
{
    static const wchar_t* const names[kViewCount] = {L"Top", L"Front", L"Right"};
    return names[view];
}

const wchar_t* CViewProjection::AcrossAxis(View view)
{
    return view == right ? L"Y" : L"X";
}

const wchar_t* CViewProjection::UpAxis(View view)
{
    return view == top ? L"Y" : L"Z";
}

// Looking down from +Z with +Y up, from -Y with +Z up, and from +X with +Z
// up: in all three the other axis points to the right.
void CViewProjection::Components(View view, const ON_3dPoint& p, double& across, double& up)
{
    switch (view) {
    case top:   across = p.x; up = p.y; return;
    case front: across = p.x; up = p.z; return;
    case right: across = p.y; up = p.z; return;
    }
}

void CViewProjection::Components(View view, const ON_3dVector& v, double& across, double& up)
{
    Components(view, ON_3dPoint(v.x, v.y, v.z), across, up);
}

double CViewProjection::ScreenX(View view, double across) const
{
    double centre = 0, unused = 0;
    Components(view, m_centre, centre, unused);
    return m_panes[view].left + m_offsetX + (across - centre) * m_scale;
}

double CViewProjection::ScreenY(View view, double up) const
{
    double unused = 0, centre = 0;
    Components(view, m_centre, unused, centre);
    return m_panes[view].top + m_offsetY - (up - centre) * m_scale;
}

double CViewProjection::AcrossAt(View view, double x) const
{
    double centre = 0, unused = 0;
    Components(view, m_centre, centre, unused);
    return centre + (x - m_panes[view].left - m_offsetX) / m_scale;
}

double CViewProjection::UpAt(View view, double y) const
{
    double unused = 0, centre = 0;
    Components(view, m_centre, unused, centre);
    return centre - (y - m_panes[view].top - m_offsetY) / m_scale;
}

CViewProjection::GridLines CViewProjection::Columns(View view) const
{
    const RECT& pane = m_panes[view];
    return Lines(AcrossAt(view, pane.left), AcrossAt(view, pane.right), pane.right - pane.left);
}

CViewProjection::GridLines CViewProjection::Rows(View view) const
{
    const RECT& pane = m_panes[view];
    const LONG top = pane.top + kCaption;
    return Lines(UpAt(view, pane.bottom), UpAt(view, top), pane.bottom - top);
}

// The count comes from the pane's pixels as well as from the inches: the
// inches alone can ask for any number of lines once they are rounded.
CViewProjection::GridLines CViewProjection::Lines(double low, double high, LONG pixels) const
{
    GridLines lines;
    if (!(m_gridStep > 0) || pixels <= 0)
        return lines;
    // Lines beyond the largest double have no position, though a pane at
    // that scale reaches past it.
    const double reach = std::floor(DBL_MAX / m_gridStep);
    const double first = std::max(std::ceil(low / m_gridStep), -reach);
    const double last = std::min(std::floor(high / m_gridStep), reach);
    // Also false for not a number and infinity.
    if (!(std::fabs(first) < kExactWholeNumbers && std::fabs(last) < kExactWholeNumbers))
        return lines;
    const double most = std::floor(pixels / kGridPixels) + 1;
    lines.first = first;
    lines.count = static_cast<int>(std::max(0.0, std::min(last - first + 1, most)));
    return lines;
}

LONG CViewProjection::Pixel(double coordinate)
{
    if (!(coordinate > -kPixelLimit))
        return -kPixelLimit;
    if (coordinate > kPixelLimit)
        return kPixelLimit;
    return std::lround(coordinate);
}

POINT CViewProjection::Map(View view, const ON_3dPoint& point) const
{
    double across = 0, up = 0;
    Components(view, point, across, up);
    return POINT{Pixel(ScreenX(view, across)), Pixel(ScreenY(view, up))};
}
