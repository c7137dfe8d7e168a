// Where the three orthographic views of the session view lie in a window and
// how a point in inches lands in each of them.
//
// The area is split into four equal panes: top view above the front view,
// right view beside the front view, and the fourth pane for figures. All
// views share one scale and one centre, so a point's X is in the same
// column in the top and front views and its Z in the same row in the front
// and right views, as on a drawing sheet. The scale fits the box in every
// view with a margin; a box thinner than kMinExtent is widened to it.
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

    CViewProjection(const RECT& area, const CBoundingBox& box);

    const RECT& Pane(View view) const { return m_panes[view]; }
    const RECT& FiguresPane() const { return m_figures; }
    double PixelsPerInch() const { return m_scale; }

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

private:
    RECT m_panes[kViewCount];
    RECT m_figures;
    double m_scale = 1;
    ON_3dPoint m_centre;
    // The centre of the drawing inside a pane, from the pane's corner.
    double m_offsetX = 0;
    double m_offsetY = 0;
};
