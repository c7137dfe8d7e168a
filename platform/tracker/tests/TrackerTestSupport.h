// Helpers shared by the tracker library's tests: a scenario per test, a real
// client of the export pipe, frame decoding and temporary files.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CTKSdev.h"
#include "TksSim.h"
#include "UniqueHandle.h"

extern const wchar_t kPipeName[];

struct Frame {
    DWORD sequence;
    DWORD timestampUs;
    float pos[3];
    int sty;
    float ori[3];
};
// The header and one station's items; station 2's follow station 1's.
Frame DecodeFrame(const unsigned char* bytes, int station = 1);
// The built-in path as the library writes it to a frame file.
std::vector<Frame> DefaultPath(int frames);

class PipeClient {
public:
    PipeClient();

    bool Open();
    void Close();
    bool IsOpen() const { return m_pipe.IsValid(); }
    // One read of size bytes; false on time-out or failure. *got gets the count.
    bool Read(unsigned char* bytes, DWORD timeoutMs, DWORD* got = nullptr, DWORD size = 36);

private:
    CKernelHandle m_pipe;
    CKernelHandle m_event;
};

// Each test starts from the default scenario, an empty call log and zeroed
// counters, and leaves the default scenario behind.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static TksSimScenario Defaults();
    static void Use(const TksSimScenario& scenario) { TksSim_SetScenario(&scenario); }
    static std::string CallLog();
    static TksSimStats Stats();
    // A device that answered discovery.
    static std::unique_ptr<CTKSdev> Connected();
    // Pipe export on, the reader on the pipe, then the stream: nothing is
    // lost to a late reader.
    static void StartWithReader(CTKSdev& dev, PipeClient& reader);
};

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

class TempFile {
public:
    explicit TempFile(const char* text = nullptr);
    ~TempFile();
    const std::wstring& Path() const { return m_path; }
    void Write(const std::string& text);

private:
    std::wstring m_path;
};

std::string Narrow(const std::wstring& text);
