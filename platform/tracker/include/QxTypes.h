// Types shared by the tracker libraries' interfaces.
#pragma once

#include <windows.h>

#ifdef TKSU_BUILD
#define TKSU_API __declspec(dllexport)
#else
#define TKSU_API __declspec(dllimport)
#endif

#ifdef ZEDEZIRU_BUILD
#define ZEDEZIRU_API __declspec(dllexport)
#else
#define ZEDEZIRU_API __declspec(dllimport)
#endif

// Result of a discovery: how the device was reached, or that none answered.
enum eQxCommType {
    QX_COMM_NONE_FOUND = -2,
    QX_COMM_UNKNOWN = -1,
    QX_COMM_USB = 1,
    QX_COMM_RS232 = 2,
};

enum eQxTrackerType {
    QX_TRACKER_UNKNOWN = 0,
    QX_TRACKER_TYPE1 = 1,
    QX_TRACKER_TYPE2 = 2,
    QX_TRACKER_TYPE3 = 3,
};

// Frame-rate codes; the simulated device maps each to frames per second.
enum eQxFrameRate {
    QX_FRAMERATE_DEFAULT = 0,
    QX_FRAMERATE_1 = 1,
    QX_FRAMERATE_2 = 2,
    QX_FRAMERATE_3 = 3,
    QX_FRAMERATE_4 = 4,
};

enum eQxStylusMode {
    QX_STYLUS_MOUSE = 0,
    QX_STYLUS_POINT = 1,
    QX_STYLUS_LINE = 2,
};

enum eQxErrCode : unsigned long {
    QX_ERR_NONE = 0,
    QX_ERR_HEMISPHERE_PENDING = 0x20021001,
    QX_ERR_FAILED = 0x20000001,
    QX_ERR_NOT_CONNECTED = 0x20000002,  // the device is gone, or was never found
    QX_ERR_STATION_NOT_CONNECTED = 0x20000007,  // a call names a sensor that is not plugged in
};

// Motion-data item codes of a station's data list.
enum eTKSMotionData {
    TKS_MD_NONE = 0,
    TKS_MD_POSITION = 2,
    TKS_MD_ORIENTATION = 4,
    TKS_MD_STYLUS = 10,
};
