// What the host's main window shows of a digitizing session: the stylus's
// position and direction, its recent path and the picked points, in the top,
// front and right views (CViewProjection), with the figures beside them.
// The view grows to take in every point it has been given, so that it holds
// still while the stylus moves inside what it has shown already.
//
// UI thread only: the host samples the digitizer's latest ray on a timer
// and hands over picked points as it delivers them.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "CBoundingBox.h"
#include "CHostDigitizer.h"
#include "CViewProjection.h"

class CSessionView {
public:
    // At the host's refresh rate of about 30 Hz, some five seconds.
    static constexpr size_t kPathSamples = 150;
    // Length of the stylus's direction in a view where it lies flat.
    static constexpr int kDirectionPixels = 40;

    static constexpr COLORREF kPaneColor = RGB(252, 252, 250);
    static constexpr COLORREF kGridColor = RGB(228, 230, 234);
    static constexpr COLORREF kAxisColor = RGB(190, 194, 200);
    static constexpr COLORREF kFrameColor = RGB(128, 128, 128);
    static constexpr COLORREF kTextColor = RGB(32, 32, 32);
    static constexpr COLORREF kPathColor = RGB(60, 120, 210);
    static constexpr COLORREF kPickedColor = RGB(215, 40, 40);
    static constexpr COLORREF kStylusColor = RGB(30, 150, 70);
    static constexpr COLORREF kPressedColor = RGB(235, 140, 0);

    // False when the ray is the one shown already.
    bool AddSample(const CHostRay& ray);
    void AddPickedPoint(const ON_3dPoint& point);
    // The plug-in's stylus smoothing level by name; empty: not shown.
    void SetSmoothing(const std::wstring& level) { m_smoothing = level; }
    const std::wstring& Smoothing() const { return m_smoothing; }
    // The sensor that points are given relative to ("station 2"), or
    // "none"; empty: not shown.
    void SetReference(const std::wstring& reference) { m_reference = reference; }
    const std::wstring& Reference() const { return m_reference; }

    CViewProjection Projection(const RECT& area) const { return CViewProjection(area, m_box); }
    void Draw(HDC dc, const RECT& area) const;

    const std::deque<ON_3dPoint>& Path() const { return m_path; }
    const std::vector<ON_3dPoint>& PickedPoints() const { return m_picked; }

private:
    void DrawView(HDC dc, const CViewProjection& projection, CViewProjection::View view) const;
    void DrawGrid(HDC dc, const CViewProjection& projection, CViewProjection::View view) const;
    void DrawPath(HDC dc, const CViewProjection& projection, CViewProjection::View view) const;
    void DrawPicked(HDC dc, const CViewProjection& projection, CViewProjection::View view) const;
    void DrawStylus(HDC dc, const CViewProjection& projection, CViewProjection::View view) const;
    void DrawFigures(HDC dc, const CViewProjection& projection) const;

    std::deque<ON_3dPoint> m_path;
    std::vector<ON_3dPoint> m_picked;
    CHostRay m_stylus = {};
    bool m_hasStylus = false;
    CBoundingBox m_box;
    std::wstring m_smoothing;
    std::wstring m_reference;
};
