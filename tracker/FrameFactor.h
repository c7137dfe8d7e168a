// Frames per ray that a tracker's rate calls for; kept for the host's enable
// call and the reader's counter.
#pragma once

inline long FrameFactor(int frameRateCode, int trackerType)
{
    if (frameRateCode == 3)
        return 2;
    if (frameRateCode == 4) {
        switch (trackerType) {
        case 2: return 3;
        case 3: return 2;
        default: return 4;
        }
    }
    return 1;
}
