// What a host application reports to the code that drives it.
#pragma once

#include "ON_3dRay.h"

class IHostListener {
public:
    // On the UI thread, once per picked point; number counts from 1.
    virtual void OnPickedPoint(long number, const ON_3dPoint& point) = 0;

protected:
    ~IHostListener() = default;
};
