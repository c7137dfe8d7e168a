#include "CDebugMonitor.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const DWORD kBufferBytes = 4096;
// Sync markers: written by Sync, recognised and dropped by the capture.
const char kSyncPrefix[] = "\x01HostDebugMonitor.Sync ";

struct DbwinBuffer {
    DWORD processId;
    char text[kBufferBytes - sizeof(DWORD)];
};

}  // namespace

CDebugMonitor::~CDebugMonitor() { Stop(); }

bool CDebugMonitor::Start(std::wstring& error)
{
    if (IsRunning())
        return true;

    // Writers serialise on this mutex; create it so that writers find it.
    m_mutex.Attach(CreateMutexW(nullptr, FALSE, L"DBWinMutex"));
    HANDLE bufferReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    const DWORD created = GetLastError();
    m_bufferReady.Attach(bufferReady);
    if (!m_bufferReady || created == ERROR_ALREADY_EXISTS) {
        error = L"another debug output capture is running";
        Stop();
        return false;
    }
    m_dataReady.Attach(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
    m_mapping.Attach(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        kBufferBytes, L"DBWIN_BUFFER"));
    if (m_mapping)
        m_view.Attach(MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, kBufferBytes));
    m_stop.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_synced.Attach(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_dataReady || !m_view || !m_stop || !m_synced) {
        error = L"cannot create the debug output buffer";
        Stop();
        return false;
    }

    m_thread.Attach(CreateThread(nullptr, 0, CaptureThread, this, 0, nullptr));
    if (!m_thread) {
        error = L"cannot start the capture thread";
        Stop();
        return false;
    }
    return true;
}

void CDebugMonitor::Stop()
{
    if (m_thread) {
        SetEvent(m_stop.Get());
        WaitForSingleObject(m_thread.Get(), INFINITE);
        m_thread.Close();
    }
    m_view.Unmap();
    m_mapping.Close();
    m_dataReady.Close();
    m_bufferReady.Close();
    m_synced.Close();
    m_stop.Close();
    m_mutex.Close();
}

DWORD WINAPI CDebugMonitor::CaptureThread(void* parameter)
{
    static_cast<CDebugMonitor*>(parameter)->Capture();
    return 0;
}

void CDebugMonitor::Capture()
{
    const DbwinBuffer* buffer = static_cast<const DbwinBuffer*>(m_view.Get());
    const DWORD self = GetCurrentProcessId();
    HANDLE waits[2] = {m_stop.Get(), m_dataReady.Get()};
    for (;;) {
        SetEvent(m_bufferReady.Get());
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            return;
        if (buffer->processId != self)
            continue;
        char text[sizeof(buffer->text) + 1];
        memcpy(text, buffer->text, sizeof(buffer->text));
        text[sizeof(buffer->text)] = '\0';
        Take(text);
    }
}

void CDebugMonitor::Take(const char* text)
{
    const size_t prefix = sizeof(kSyncPrefix) - 1;
    if (strncmp(text, kSyncPrefix, prefix) == 0) {
        {
            CCriticalSectionLock lock(m_lock);
            m_syncSeen = atol(text + prefix);
        }
        SetEvent(m_synced.Get());
        return;
    }

    {
        CCriticalSectionLock lock(m_lock);
        m_lines.push_back(text);
    }
    if (m_echo) {
        size_t length = strlen(text);
        while (length && (text[length - 1] == '\n' || text[length - 1] == '\r'))
            --length;
        printf("%.*s\n", static_cast<int>(length), text);
        fflush(stdout);
    }
}

std::vector<std::string> CDebugMonitor::Lines() const
{
    CCriticalSectionLock lock(m_lock);
    return m_lines;
}

void CDebugMonitor::Clear()
{
    CCriticalSectionLock lock(m_lock);
    m_lines.clear();
}

int CDebugMonitor::Count(const char* text) const
{
    CCriticalSectionLock lock(m_lock);
    int count = 0;
    for (const std::string& line : m_lines) {
        if (line == text)
            ++count;
    }
    return count;
}

int CDebugMonitor::IndexOf(const char* text, int from) const
{
    CCriticalSectionLock lock(m_lock);
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < m_lines.size(); ++i) {
        if (m_lines[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// The buffer takes one message at a time, so when our marker comes through,
// every message that was written before it has come through too.
bool CDebugMonitor::Sync(DWORD timeoutMs)
{
    if (!IsRunning())
        return false;
    long marker;
    {
        CCriticalSectionLock lock(m_lock);
        marker = ++m_syncWritten;
    }
    char text[64];
    snprintf(text, sizeof(text), "%s%ld", kSyncPrefix, marker);
    OutputDebugStringA(text);

    const DWORD start = GetTickCount();
    for (;;) {
        {
            CCriticalSectionLock lock(m_lock);
            if (m_syncSeen >= marker)
                return true;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        WaitForSingleObject(m_synced.Get(), timeoutMs - elapsed);
    }
}
