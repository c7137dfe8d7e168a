/*
 * Keeps the session's latest stylus ray, a bounded trail of its recent positions, the picked
 * points and a bounding box of all of them, and paints them into a window area. Draw builds a
 * CViewProjection from the area and the box on every call, so the scale follows the box. It then
 * paints top, front and right views, each clipped to its own pane, and a fourth pane of figures
 * with a legend. Only the Add methods change state; every drawing method is const.
 */
#include "CSessionView.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "GdiHandles.h"

namespace {

// Views are iterated as ints in Draw and cast back to this enum.
typedef CViewProjection::View View;

bool IsFinite(const ON_3dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Three coordinates in a few characters, whatever their size: fixed to a
// thousandth of an inch while that reads well, with an exponent beyond.
std::wstring Coordinates(const ON_3dPoint& p, const wchar_t* unit)
{
    std::wstring text;
    for (double value : {p.x, p.y, p.z}) {
        wchar_t number[32];
        // For example 12.3456 prints as "12.346", while 2.5e10 prints as "2.5e+10".
        swprintf(number, 32, std::fabs(value) < 1e9 ? L"%.3f" : L"%.4g", value);
        // Two spaces go between the values, none before the first.
        text += text.empty() ? L"" : L"  ";
        text += number;
    }
    return text + unit;
}

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    CBrushHandle brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

void Frame(HDC dc, const RECT& rect, COLORREF color)
{
    CBrushHandle brush(CreateSolidBrush(color));
    FrameRect(dc, &rect, brush.Get());
}

void Lines(HDC dc, const POINT* points, int count, COLORREF color, int width)
{
    CPenHandle pen(CreatePen(PS_SOLID, width, color));
    // The pen is selected only for this Polyline and width is in device pixels.
    CSelectObject select(dc, pen.Get());
    Polyline(dc, points, count);
}

void Line(HDC dc, POINT from, POINT to, COLORREF color, int width)
{
    const POINT points[] = {from, to};
    Lines(dc, points, 2, color, width);
}

void Dot(HDC dc, POINT centre, int radius, COLORREF color)
{
    CPenHandle pen(CreatePen(PS_SOLID, 1, color));
    CBrushHandle brush(CreateSolidBrush(color));
    CSelectObject selectPen(dc, pen.Get());
    CSelectObject selectBrush(dc, brush.Get());
    // Ellipse leaves out the right and bottom edges of its box, hence the +1: a radius of 4 gives
    // a disc 9 pixels across, centred on the point.
    Ellipse(dc, centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1);
}

void Cross(HDC dc, POINT centre, int arm, COLORREF color)
{
    // Polyline leaves out its end point, so each arm runs one pixel further: arm 4 from (-4,-4)
    // ends at (5,5) and draws through (4,4). The second diagonal mirrors this upwards.
    Line(dc, POINT{centre.x - arm, centre.y - arm}, POINT{centre.x + arm + 1, centre.y + arm + 1}, color, 2);
    Line(dc, POINT{centre.x - arm, centre.y + arm}, POINT{centre.x + arm + 1, centre.y - arm - 1}, color, 2);
}

void Text(HDC dc, int x, int y, const wchar_t* text)
{
    TextOutW(dc, x, y, text, static_cast<int>(wcslen(text)));
}

int LineHeight(HDC dc)
{
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // Rows are three pixels apart beyond the font's own height.
    return metrics.tmHeight + 3;
}

}  // namespace

bool CSessionView::AddSample(const CHostRay& ray)
{
    // A ray with the same counter as the latest is a repeat: it is refused, and false tells the
    // caller nothing changed.
    if (m_hasStylus && ray.counter == m_stylus.counter)
        return false;
    m_stylus = ray;
    m_hasStylus = true;
    m_path.push_back(ray.ray.m_P);
    // The path holds at most kPathSamples points, the oldest dropped first.
    if (m_path.size() > kPathSamples)
        m_path.pop_front();
    // Nothing here takes a point out of the box, so a sample gone from the path still counts in
    // the scale.
    m_box.Include(ray.ray.m_P);
    return true;
}

void CSessionView::AddPickedPoint(const ON_3dPoint& point)
{
    m_picked.push_back(point);
    m_box.Include(point);
}

void CSessionView::Draw(HDC dc, const RECT& area) const
{
    const CViewProjection projection = Projection(area);
    Fill(dc, area, kFrameColor);
    // One font, transparent background and text colour hold for every pane and the figures.
    CSelectObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColor);
    for (int view = 0; view < CViewProjection::kViewCount; ++view)
        DrawView(dc, projection, static_cast<View>(view));
    DrawFigures(dc, projection);
}

// Each view draws inside its own pane only.
void CSessionView::DrawView(HDC dc, const CViewProjection& projection, View view) const
{
    const RECT& pane = projection.Pane(view);
    // SaveDC and RestoreDC undo this pane's clip, so the next pane and the figures are not clipped
    // to it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, pane.left, pane.top, pane.right, pane.bottom);
    Fill(dc, pane, kPaneColor);
    DrawGrid(dc, projection, view);
    DrawPath(dc, projection, view);
    DrawPicked(dc, projection, view);
    DrawStylus(dc, projection, view);

    wchar_t caption[64];
    // For example "Right   Y right, Z up".
    swprintf(caption, 64, L"%ls   %ls right, %ls up", CViewProjection::Name(view),
             CViewProjection::AcrossAxis(view), CViewProjection::UpAxis(view));
    Text(dc, pane.left + 6, pane.top + 4, caption);
    // The frame is drawn last so that grid and path lines do not cover it.
    Frame(dc, pane, kFrameColor);
    RestoreDC(dc, saved);
}

// The lines through the origin are the axes, drawn darker than the grid.
void CSessionView::DrawGrid(HDC dc, const CViewProjection& projection, View view) const
{
    const RECT& pane = projection.Pane(view);
    // Grid lines start below the caption strip, leaving the caption clear.
    const LONG top = pane.top + CViewProjection::kCaption;
    const double step = projection.GridStep();

    const CViewProjection::GridLines columns = projection.Columns(view);
    for (int k = 0; k < columns.count; ++k) {
        // i is a whole grid index; the line sits at i * step inches, and index 0 is the axis
        // through the origin.
        const double i = columns.first + k;
        const LONG x = CViewProjection::Pixel(projection.ScreenX(view, i * step));
        Line(dc, POINT{x, top}, POINT{x, pane.bottom}, i == 0 ? kAxisColor : kGridColor, 1);
    }
    const CViewProjection::GridLines rows = projection.Rows(view);
    for (int k = 0; k < rows.count; ++k) {
        const double i = rows.first + k;
        const LONG y = CViewProjection::Pixel(projection.ScreenY(view, i * step));
        Line(dc, POINT{pane.left, y}, POINT{pane.right, y}, i == 0 ? kAxisColor : kGridColor, 1);
    }
}

// A position that is not a number or infinite has no place in a view: the
// path breaks there.
void CSessionView::DrawPath(HDC dc, const CViewProjection& projection, View view) const
{
    std::vector<POINT> run;
    run.reserve(m_path.size());
    // Flushing a run of fewer than two points draws nothing, since a polyline needs two; a lone
    // finite point between gaps leaves no mark.
    auto draw = [&] {
        if (run.size() >= 2)
            Lines(dc, run.data(), static_cast<int>(run.size()), kPathColor, 1);
        run.clear();
    };
    for (const ON_3dPoint& point : m_path) {
        if (IsFinite(point))
            run.push_back(projection.Map(view, point));
        else
            draw();
    }
    // The last run has no gap after it to flush it.
    draw();
}

void CSessionView::DrawPicked(HDC dc, const CViewProjection& projection, View view) const
{
    // Labels take the picked colour; the text colour is set back afterwards so later captions keep
    // kTextColor.
    SetTextColor(dc, kPickedColor);
    for (size_t i = 0; i < m_picked.size(); ++i) {
        if (!IsFinite(m_picked[i]))
            continue;
        const POINT at = projection.Map(view, m_picked[i]);
        Cross(dc, at, 4, kPickedColor);
        // Labels count from 1, so the last one matches the "Points picked" figure.
        Text(dc, at.x + 6, at.y + 2, std::to_wstring(i + 1).c_str());
    }
    SetTextColor(dc, kTextColor);
}

// The direction is projected as it is: pointing into the view it shrinks to
// the tip, lying flat it has its full length.
void CSessionView::DrawStylus(HDC dc, const CViewProjection& projection, View view) const
{
    if (!m_hasStylus || !IsFinite(m_stylus.ray.m_P))
        return;
    const ON_3dVector& v = m_stylus.ray.m_V;
    // Bit 0 of the flags is the button.
    const COLORREF color = (m_stylus.flags & 1u) ? kPressedColor : kStylusColor;
    const POINT tip = projection.Map(view, m_stylus.ray.m_P);
    const double length = std::hypot(v.x, v.y, v.z);
    if (length > 0 && std::isfinite(length)) {
        double across = 0, up = 0;
        CViewProjection::Components(view, v, across, up);
        // Screen y grows downwards, so up is subtracted. A vector along the view axis, such as
        // (0,0,2) in the top view, gives across and up of 0, and only the dot shows.
        const POINT end = {tip.x + std::lround(across / length * kDirectionPixels),
                           tip.y - std::lround(up / length * kDirectionPixels)};
        Line(dc, tip, end, color, 2);
    }
    // The dot is drawn after the line so it covers the line's start.
    Dot(dc, tip, 4, color);
}

void CSessionView::DrawFigures(HDC dc, const CViewProjection& projection) const
{
    const RECT& pane = projection.FiguresPane();
    Fill(dc, pane, kPaneColor);
    Frame(dc, pane, kFrameColor);
    const int left = pane.left + 12;
    // Values line up 90 pixels to the right of the labels.
    const int column = left + 90;
    const int height = LineHeight(dc);
    int y = pane.top + 10;
    wchar_t text[128];

    auto row = [&](const wchar_t* label, const wchar_t* value) {
        Text(dc, left, y, label);
        Text(dc, column, y, value);
        y += height;
    };
    if (m_hasStylus) {
        const ON_3dRay& ray = m_stylus.ray;
        row(L"Stylus", Coordinates(ray.m_P, L" in").c_str());
        // The tracker's direction comes at any length; a unit vector reads better.
        const ON_3dVector& v = ray.m_V;
        const double length = std::hypot(v.x, v.y, v.z);
        const bool direction = length > 0 && std::isfinite(length);
        const std::wstring unit =
            direction ? Coordinates(ON_3dPoint(v.x / length, v.y / length, v.z / length), L"") : L"none";
        row(L"Direction", unit.c_str());
        row(L"Button", (m_stylus.flags & 1u) ? L"pressed" : L"up");
    } else {
        row(L"Stylus", L"no ray yet");
    }
    if (!m_smoothing.empty())
        row(L"Smoothing", m_smoothing.c_str());
    if (!m_reference.empty())
        row(L"Reference", m_reference.c_str());
    row(L"Points picked", std::to_wstring(m_picked.size()).c_str());
    if (!m_picked.empty()) {
        row(L"Last point", Coordinates(m_picked.back(), L" in").c_str());
    }
    if (projection.GridStep() > 0)
        swprintf(text, 128, L"%g in", projection.GridStep());
    row(L"Grid", projection.GridStep() > 0 ? text : L"none");

    // The legend: each mark as the views draw it, its meaning beside it.
    y += height / 2;
    const int mark = left + 8;
    const int middle = height / 2;
    auto legend = [&](const wchar_t* meaning) {
        Text(dc, left + 30, y, meaning);
        y += height;
    };
    // Each mark is centred on its text row, 8 pixels in from the left edge.
    Line(dc, POINT{mark - 8, y + middle}, POINT{mark + 8, y + middle}, kPathColor, 1);
    legend(L"recent path");
    Cross(dc, POINT{mark, y + middle}, 4, kPickedColor);
    legend(L"picked point");
    Line(dc, POINT{mark, y + middle}, POINT{mark + 16, y + middle}, kStylusColor, 2);
    Dot(dc, POINT{mark, y + middle}, 4, kStylusColor);
    legend(L"stylus and its direction");
    Dot(dc, POINT{mark, y + middle}, 4, kPressedColor);
    legend(L"stylus, button pressed");
}
