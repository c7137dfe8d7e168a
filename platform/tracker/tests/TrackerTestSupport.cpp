/*
 * Implements the shared test helpers: decoding of pipe frames, reading back the simulator's
 * built-in path from the file it writes, and a fixture that resets simulator state before and
 * after each test. It also provides polling with a time-out, an overlapped pipe reader that can
 * give up, and temporary files deleted on destruction. The simulator's TksSim_ state is shared by
 * the whole process, which is why SetUp clears the scenario, call log and counters, and TearDown
 * restores the default scenario.
 */
#include <string.h>

#include <sstream>

#include "TrackerTestSupport.h"

const wchar_t kPipeName[] = L"//./pipe/TKSPnOPipe";

// Layout: a 4-byte sequence and a 4-byte timestamp, then 28 bytes per station (12 position, 4 sty,
// 12 orientation). Station 1 starts at offset 8 and station 2 at 36, so station 2 needs at least a
// 64-byte buffer. memcpy avoids unaligned reads.
Frame DecodeFrame(const unsigned char* bytes, int station)
{
    Frame f;
    memcpy(&f.sequence, bytes + 0, 4);
    memcpy(&f.timestampUs, bytes + 4, 4);
    const unsigned char* items = bytes + 8 + 28 * (station - 1);
    memcpy(f.pos, items, 12);
    memcpy(&f.sty, items + 12, 4);
    memcpy(f.ori, items + 16, 12);
    return f;
}

// The simulator writes the path to a temporary file, which is parsed back. Empty lines and lines
// starting with '#' are skipped, and every other line reads as px py pz sty ox oy oz. At most 1
// MiB is read, in one ReadFile.
std::vector<Frame> DefaultPath(int frames)
{
    TempFile file;
    EXPECT_TRUE(TksSim_WriteDefaultPath(file.Path().c_str(), frames));
    std::vector<Frame> out;
    CKernelHandle h(CreateFileW(file.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string text(1 << 20, '\0');
    DWORD n = 0;
    ReadFile(h.Get(), &text[0], static_cast<DWORD>(text.size()), &n, nullptr);
    text.resize(n);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Zeroed so that fields missing from a short line read as 0.
        Frame f = {};
        std::istringstream in(line);
        in >> f.pos[0] >> f.pos[1] >> f.pos[2] >> f.sty >> f.ori[0] >> f.ori[1] >> f.ori[2];
        out.push_back(f);
    }
    return out;
}

void SimTest::SetUp()
{
    TksSim_SetScenario(nullptr);
    TksSim_ClearCallLog();
    TksSim_ResetStats();
}

// ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
// test.
void SimTest::StartWithReader(CTKSdev& dev, PipeClient& reader)
{
    ASSERT_TRUE(dev.StartPipeExport(kPipeName));
    ASSERT_TRUE(reader.Open()) << GetLastError();
    ASSERT_TRUE(dev.StartContPno(nullptr)) << Narrow(dev.GetLastResultStr());
}

void SimTest::TearDown()
{
    TksSim_SetScenario(nullptr);
}

TksSimScenario SimTest::Defaults()
{
    TksSimScenario s;
    TksSim_DefaultScenario(&s);
    return s;
}

std::string SimTest::CallLog()
{
    // The first call with no buffer returns the length. The buffer gets one more character for the
    // terminator and is then trimmed back to n.
    DWORD n = TksSim_GetCallLog(nullptr, 0);
    std::string text(n + 1, '\0');
    TksSim_GetCallLog(&text[0], n + 1);
    text.resize(n);
    return text;
}

TksSimStats SimTest::Stats()
{
    TksSimStats s;
    TksSim_GetStats(&s);
    return s;
}

std::unique_ptr<CTKSdev> SimTest::Connected()
{
    std::unique_ptr<CTKSdev> dev(new CTKSdev);
    // EXPECT, not ASSERT, so the device is still returned after a failed discovery and the test
    // fails later.
    EXPECT_NE(QX_COMM_NONE_FOUND, dev->DiscoverCnx(1));
    return dev;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction stays right across a GetTickCount wrap. The condition is checked
        // before the clock, and polling runs every 5 ms.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(5);
    }
    return true;
}

// Manual reset, initially clear. Read resets it before each read.
PipeClient::PipeClient() : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

bool PipeClient::Open()
{
    // Overlapped mode lets Read wait with a time-out and cancel.
    m_pipe.Attach(CreateFileW(kPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    return m_pipe.IsValid();
}

void PipeClient::Close()
{
    m_pipe.Close();
}

bool PipeClient::Read(unsigned char* bytes, DWORD timeoutMs, DWORD* got, DWORD size)
{
    DWORD count = 0;
    if (got != nullptr)
        *got = 0;
    OVERLAPPED ov = {};
    ov.hEvent = m_event.Get();
    // Without this reset, a signal left by the previous read would end the wait at once.
    ResetEvent(m_event.Get());
    if (!ReadFile(m_pipe.Get(), bytes, size, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
        return false;
    // After a time-out the read is cancelled, and the wait below then reports failure.
    if (WaitForSingleObject(m_event.Get(), timeoutMs) != WAIT_OBJECT_0)
        CancelIo(m_pipe.Get());
    // Wait for the end in every case: ov and bytes must outlive the read.
    const BOOL ok = GetOverlappedResult(m_pipe.Get(), &ov, &count, TRUE);
    if (got != nullptr)
        *got = count;
    // A completed read shorter than size also counts as failure.
    return ok && count == size;
}

TempFile::TempFile(const char* text)
{
    wchar_t dir[MAX_PATH];
    wchar_t name[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // With a zero unique number, GetTempFileNameW also creates the empty file, so it exists even
    // without text.
    GetTempFileNameW(dir, L"tks", 0, name);
    m_path = name;
    if (text != nullptr)
        Write(text);
}

TempFile::~TempFile()
{
    DeleteFileW(m_path.c_str());
}

void TempFile::Write(const std::string& text)
{
    CKernelHandle h(CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(h.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}
