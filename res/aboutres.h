// Resource identifiers of the About box (template IDD_ABOUT). The ids of the
// template, bitmap and date format themselves live in resource.h.
#pragma once

#include "resource.h"

#define IDC_ABOUT_TITLE            6005
#define IDC_ABOUT_BANNER           6004
#define IDC_ABOUT_ADDRESS          3237
#define IDC_ABOUT_PLUGIN_LABEL     3234
#define IDC_ABOUT_PLUGIN_VERSION   3235
#define IDC_ABOUT_PLUGIN_SPECIAL   3238
#define IDC_ABOUT_TRACKER_LABEL    3236
#define IDC_ABOUT_CMD_LABEL        3239
#define IDC_ABOUT_TRACKER_VERSION  3240
#define IDC_ABOUT_CMD_VERSION      3241
#define IDC_ABOUT_TRACKER_SPECIAL  3242
#define IDC_ABOUT_CMD_SPECIAL      3243
#define IDC_ABOUT_DEVICE_INFO      6000
#define IDC_ABOUT_DRIVER_INFO      6001
#define IDC_ABOUT_BUILD_DATE       6006

