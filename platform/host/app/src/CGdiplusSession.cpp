#include "CGdiplusSession.h"

#include <windows.h>
#include <objidl.h>  // PROPID, which GDI+ needs and WIN32_LEAN_AND_MEAN leaves out
#include <gdiplus.h>

CGdiplusSession::CGdiplusSession()
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
        m_token = 0;
}

CGdiplusSession::~CGdiplusSession()
{
    if (m_token)
        Gdiplus::GdiplusShutdown(m_token);
}
