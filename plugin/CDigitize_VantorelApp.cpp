/*
 * Logs the application's start-up, then runs the base initialization.
 */
#include "CDigitize_VantorelApp.h"

BOOL CDigitize_VantorelApp::InitInstance()
{
    OutputDebugStringW(L"CDigitize_VantorelApp::InitInstance()\r\n");
    CUiApp::InitInstance();
    return TRUE;
}
