// The smallest axis-aligned box around the points it was given.
#pragma once

#include <algorithm>

#include "ON_3dRay.h"

struct CBoundingBox {
    ON_3dPoint min;
    ON_3dPoint max;
    bool empty = true;

    void Include(const ON_3dPoint& point)
    {
        if (empty) {
            min = max = point;
            empty = false;
            return;
        }
        min = ON_3dPoint(std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z));
        max = ON_3dPoint(std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z));
    }
};
