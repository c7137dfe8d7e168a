#include "CDebugMonitor.h"

#include <stdio.h>
#include <string.h>

namespace {

// Newer Windows raise this for OutputDebugStringW first, with the text both
// wide and in the ANSI code page; Wine converts and raises only the narrow one.
const DWORD kPrintExceptionWide = 0x4001000A;

// Room for a session's traces, so that the first ones do not allocate.
const size_t kReservedText = 64 * 1024;
const size_t kReservedLines = 2048;

// The narrow text of a debug-output exception; null for any other exception.
const char* TextOf(const EXCEPTION_RECORD* record)
{
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2)
        return reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    if (record->ExceptionCode == kPrintExceptionWide && record->NumberParameters >= 4)
        return reinterpret_cast<const char*>(record->ExceptionInformation[3]);
    return nullptr;
}

}  // namespace

CDebugMonitor* CDebugMonitor::s_running = nullptr;
CCriticalSection CDebugMonitor::s_lock;

CDebugMonitor::~CDebugMonitor() { Stop(); }

bool CDebugMonitor::Start(std::wstring& error)
{
    if (IsRunning())
        return true;
    {
        CCriticalSectionLock lock(s_lock);
        if (s_running) {
            error = L"another capture of this process's debug output is running";
            return false;
        }
        m_text.reserve(kReservedText);
        m_starts.reserve(kReservedLines);
        s_running = this;
    }
    m_handler.Attach(AddVectoredExceptionHandler(TRUE, OnException));
    if (!m_handler) {
        CCriticalSectionLock lock(s_lock);
        s_running = nullptr;
        error = L"cannot install the debug output handler";
        return false;
    }
    return true;
}

// A handler already past the check below finishes under the lock, so once
// this returns no writer touches the capture any more.
void CDebugMonitor::Stop()
{
    if (!m_handler)
        return;
    {
        CCriticalSectionLock lock(s_lock);
        if (s_running == this)
            s_running = nullptr;
    }
    m_handler.Remove();
}

LONG CALLBACK CDebugMonitor::OnException(EXCEPTION_POINTERS* pointers)
{
    const char* text = TextOf(pointers->ExceptionRecord);
    if (!text)
        return EXCEPTION_CONTINUE_SEARCH;
    CCriticalSectionLock lock(s_lock);
    if (!s_running)
        return EXCEPTION_CONTINUE_SEARCH;
    s_running->Take(text);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Called under s_lock, which also keeps the echo in the order of capture.
void CDebugMonitor::Take(const char* text)
{
    m_starts.push_back(m_text.size());
    m_text.append(text, strlen(text) + 1);
    if (!m_echo)
        return;
    size_t length = strlen(text);
    while (length && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    printf("%.*s\n", static_cast<int>(length), text);
    fflush(stdout);
}

std::vector<std::string> CDebugMonitor::Lines() const
{
    CCriticalSectionLock lock(s_lock);
    std::vector<std::string> lines;
    lines.reserve(m_starts.size());
    for (size_t start : m_starts)
        lines.push_back(m_text.c_str() + start);
    return lines;
}

void CDebugMonitor::Clear()
{
    CCriticalSectionLock lock(s_lock);
    m_text.clear();
    m_starts.clear();
}

int CDebugMonitor::Count(const char* text) const
{
    CCriticalSectionLock lock(s_lock);
    int count = 0;
    for (size_t start : m_starts) {
        if (strcmp(m_text.c_str() + start, text) == 0)
            ++count;
    }
    return count;
}

int CDebugMonitor::IndexOf(const char* text, int from) const
{
    CCriticalSectionLock lock(s_lock);
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < m_starts.size(); ++i) {
        if (strcmp(m_text.c_str() + m_starts[i], text) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool CDebugMonitor::Sync(DWORD)
{
    return IsRunning();
}
