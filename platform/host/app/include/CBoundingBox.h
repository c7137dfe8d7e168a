// The smallest axis-aligned box around the points it was given. A point with
// a coordinate that is not a number or infinite has no place in a box and is
// passed over.
#pragma once

#include <algorithm>
#include <cmath>

#include "ON_3dRay.h"

struct CBoundingBox {
    ON_3dPoint min;
    ON_3dPoint max;
    bool empty = true;

    void Include(const ON_3dPoint& point)
    {
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return;
        if (empty) {
            min = max = point;
            empty = false;
            return;
        }
        min = ON_3dPoint(std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z));
        max = ON_3dPoint(std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z));
    }
};
