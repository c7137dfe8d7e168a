// Resource identifiers of the plug-in library.
#pragma once

#define IDS_CONNECT_FAILED      1
#define IDM_HEMISPHERE          33000
#define IDM_ABOUT               33001

#define IDR_PLUGIN_MENU         6000
#define IDD_HEMISPHERE          6001
#define IDD_ABOUT               6002
#define IDD_RETRY               6006
#define IDC_RETRY_MESSAGE       6007
#define IDD_OPTIONS             6010

// The hemisphere dialog's radio group, in template (tab) order: the button's
// place in the group is the hemisphere choice.
#define IDC_HEMI_PLUS_X         6003
#define IDC_HEMI_MINUS_X        6004
#define IDC_HEMI_PLUS_Y         6005
#define IDC_HEMI_MINUS_Y        6006
#define IDC_HEMI_PLUS_Z         6007
#define IDC_HEMI_MINUS_Z        6008
#define IDC_HEMI_TRACK          6009

// The options dialog. The smoothing group's buttons in template (tab)
// order: the button's place in the group is the SmoothingLevel.
#define IDC_SMOOTHING_GROUP     6011
#define IDC_SMOOTHING_OFF       6012
#define IDC_SMOOTHING_LIGHT     6013
#define IDC_SMOOTHING_MEDIUM    6014
#define IDC_SMOOTHING_STRONG    6015
#define IDC_AUTO_RECONNECT      6016
#define IDC_REFERENCE_SENSOR    6017

#define IDC_RETRY               4
#define IDC_HELP_BUTTON         9

#define IDB_BANNER              4001
// The wcsftime format of the driver report's file times.
#define IDS_FILE_TIME_FORMAT    61451
