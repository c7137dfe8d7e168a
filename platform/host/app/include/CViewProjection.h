// Where the three orthographic views of the session view lie in a window and
// how a point in inches lands in each of them.
//
// The area is split into four equal panes: top view above the front view,
// right view beside the front view, and the fourth pane for figures. All
// views share one scale and one centre, so a point's X is in the same
// column in the top and front views and its Z in the same row in the front
// and right views, as on a drawing sheet. The scale fits the box in every
// view with a margin; a box thinner than kMinExtent is widened to it.
//
// Any coordinates may come: the work of laying out a grid is bounded by the
// pane's size, and pixels are clamped to kPixelLimit, so that neither a box
// of 1e38 inches nor a point far outside the box can stall the window or
// overflow a pixel coordinate.
#pragma once

#include <windows.h>

#include "CBoundingBox.h"

class CViewProjection {
public:
    enum View { top, front, right };
    static constexpr int kViewCount = 3;
    static constexpr double kMinExtent = 1.0;  // inches
    static constexpr int kMargin = 16;         // pixels around the drawing
    static constexpr int kCaption = 20;        // pixels above it for the view's name
    static constexpr double kGridPixels = 24;  // least distance between grid lines
    // Far beyond any window and well inside GDI's coordinate space.
    static constexpr LONG kPixelLimit = 1 << 20;

    // Grid lines of one direction of a view: line k, 0 <= k < count, lies at
    // (first + k) * GridStep() inches; the one at 0 is the axis.
    struct GridLines {
        double first = 0;
        int count = 0;
    };

    CViewProjection(const RECT& area, const CBoundingBox& box);

    const RECT& Pane(View view) const { return m_panes[view]; }
    const RECT& FiguresPane() const { return m_figures; }
    double PixelsPerInch() const { return m_scale; }
    // 1, 2 or 5 times a power of ten inches, at least kGridPixels apart; 0
    // when no such step can be represented.
    double GridStep() const { return m_gridStep; }

    // "Top", "Front", "Right"; the axis names across and up in the view.
    static const wchar_t* Name(View view);
    static const wchar_t* AcrossAxis(View view);
    static const wchar_t* UpAxis(View view);
    // The coordinates of a point or vector that a view shows across and up.
    static void Components(View view, const ON_3dPoint& p, double& across, double& up);
    static void Components(View view, const ON_3dVector& v, double& across, double& up);

    POINT Map(View view, const ON_3dPoint& point) const;
    // One axis at a time, for grid lines; AcrossAt and UpAt invert them.
    double ScreenX(View view, double across) const;
    double ScreenY(View view, double up) const;
    double AcrossAt(View view, double x) const;
    double UpAt(View view, double y) const;
    // The vertical lines (across) and horizontal lines (up) of the grid that
    // fall in a view's pane below the caption: at most one per kGridPixels of
    // the pane, none where the coordinates are coarser than the step.
    GridLines Columns(View view) const;
    GridLines Rows(View view) const;
    // A screen coordinate as a pixel, clamped to +-kPixelLimit; not a number
    // goes to -kPixelLimit, off every pane.
    static LONG Pixel(double coordinate);

private:
    GridLines Lines(double low, double high, LONG pixels) const;

    RECT m_panes[kViewCount];
    RECT m_figures;
    double m_scale = 1;
    double m_gridStep = 0;
    ON_3dPoint m_centre;
    // The centre of the drawing inside a pane, from the pane's corner.
    double m_offsetX = 0;
    double m_offsetY = 0;
};
