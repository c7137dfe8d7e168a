// Resource ids of the tests' dialog template.
#pragma once

#define IDD_TEST_CHOICE 100
#define IDC_TEST_PROMPT 1000
#define IDC_TEST_LEFT 1001
#define IDC_TEST_MIDDLE 1002
#define IDC_TEST_RIGHT 1003
