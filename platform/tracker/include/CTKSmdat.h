// Ordered list of motion-data items for one station (TKSU.dll).
#pragma once

#include "QxTypes.h"

class TKSU_API CTKSmdat {
public:
    enum { MaxItems = 16 };

    CTKSmdat();
    ~CTKSmdat();

    void Empty();
    // False when the list is full.
    bool Append(eTKSMotionData item);

    int Count() const;
    eTKSMotionData Item(int index) const;

private:
    int m_nCount;
    eTKSMotionData m_items[MaxItems];
};
