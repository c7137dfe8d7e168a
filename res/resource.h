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

#define IDC_RETRY               4
#define IDC_HELP_BUTTON         9

#define IDB_BANNER              4001
#define IDS_DRIVER_REPORT_TITLE 61451
