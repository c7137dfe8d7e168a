#include "CViewProjection.h"

#include <algorithm>
#include <cmath>

namespace {

RECT PaneAt(const RECT& area, int column, int row, int width, int height)
{
    const int left = area.left + column * width;
    const int top = area.top + row * height;
    return RECT{left, top, left + width, top + height};
}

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
    if (!box.empty) {
        low = box.min;
        high = box.max;
    }
    m_centre = ON_3dPoint((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    const double x = std::max(high.x - low.x, kMinExtent);
    const double y = std::max(high.y - low.y, kMinExtent);
    const double z = std::max(high.z - low.z, kMinExtent);
    // Across, the top and front views show X and the right view Y; up, the
    // top view shows Y and the other two Z.
    m_scale = std::min(drawingWidth / std::max(x, y), drawingHeight / std::max(y, z));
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

POINT CViewProjection::Map(View view, const ON_3dPoint& point) const
{
    double across = 0, up = 0;
    Components(view, point, across, up);
    return POINT{std::lround(ScreenX(view, across)), std::lround(ScreenY(view, up))};
}
