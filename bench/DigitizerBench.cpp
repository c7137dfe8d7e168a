// Measures the plug-in's data path under Wine, in one run: throughput and
// latency from the tracker's writes to the host's SendRay, each next to a
// raw overlapped read loop on the same pipe; heap allocations per frame on
// the reader thread; and the reader's processor time while no frames come.
#include <stdio.h>

#include <string>
#include <vector>

#include "CHostApplication.h"
#include "CStreamAccounting.h"
#include "CTKSdev.h"
#include "CTrackerStatistics.h"
#include "HeapCounter.h"
#include "RawPipeReader.h"
#include "TksSim.h"

namespace {

const wchar_t kPipe[] = L"//./pipe/TKSPnOPipe";

double QpcSeconds(LONGLONG ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

LONGLONG QpcNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::wstring OutPath(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

void UseScenario(double framesPerSecond, int frames)
{
    TksSimScenario scenario;
    TksSim_DefaultScenario(&scenario);
    scenario.framesPerSecond = framesPerSecond;
    scenario.pathFrames = frames;
    scenario.pressEvery = 0;  // no button: the reader writes no trace
    scenario.frameLogCapacity = frames + 16;
    TksSim_SetScenario(&scenario);
    TksSim_ResetStats();
}

struct Figures {
    long written = 0;
    long delivered = 0;
    long lost = 0;
    long droppedFull = 0;
    double writesPerSecond = 0;
    double deliveredPerSecond = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

double Rate(long count, LONGLONG first, LONGLONG last)
{
    return count > 1 && last > first ? (count - 1) / QpcSeconds(last - first) : 0;
}

double WriteRate(const std::vector<CStreamFrame>& frames)
{
    if (frames.size() < 2)
        return 0;
    return Rate(static_cast<long>(frames.size()), frames.front().writtenQpc, frames.back().writtenQpc);
}

// The plug-in's path: the real library in the host stand-in.
class PlugInRun {
public:
    bool Load(size_t capacity, std::wstring& error)
    {
        CHostOptions options;
        options.profileRoot = L"Software\\VantorelBench";
        options.rayCapacity = capacity;
        m_app.reset(new CHostApplication(options));
        if (!m_app->Create(error))
            return false;
        if (!m_app->LoadPlugIn(OutPath(L"Digitize_Vantorel.rhp").c_str(), error))
            return false;
        // Count from here on, in every module of ours that the reader runs through.
        const wchar_t* modules[] = {L"Digitize_Vantorel.rhp", L"HostSdk.dll", L"ZeDezIRU.dll"};
        for (const wchar_t* name : modules)
            HeapCounter::Hook(GetModuleHandleW(name));
        HeapCounter::Hook(GetModuleHandleW(nullptr));
        m_tracker.Attach();
        m_app->SetDigitizerEnabled(true);
        m_enabledQpc = QpcNow();
        return true;
    }

    // Until the tracker has written its whole path and the last frame arrived.
    bool WaitDelivered(DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            m_app->PumpMessages(50);
            if (m_tracker.StreamDelivered(m_app->Digitizer()))
                return true;
        }
        return false;
    }

    Figures Measure()
    {
        const std::vector<CStreamFrame> frames = m_tracker.Frames();
        const std::vector<CHostRay> rays = m_app->Digitizer().Rays();
        const CStreamReport report = AccountStream(frames, rays, m_enabledQpc, QpcNow());
        Figures f;
        f.written = static_cast<long>(m_tracker.Stats().framesWritten);
        f.droppedFull = static_cast<long>(m_tracker.Stats().framesDroppedFull);
        f.delivered = report.delivered;
        f.lost = report.lost;
        f.writesPerSecond = WriteRate(frames);
        if (!rays.empty())
            f.deliveredPerSecond =
                Rate(static_cast<long>(rays.size()), rays.front().counter, rays.back().counter);
        f.medianMs = report.LatencyPercentileUs(50) / 1000.0;
        f.p99Ms = report.LatencyPercentileUs(99) / 1000.0;
        return f;
    }

    DWORD ReaderThreadId() { return m_app->Digitizer().RayThreadId(); }

    void Unload()
    {
        m_app->UnloadPlugIn();
        m_app.reset();
    }

private:
    std::unique_ptr<CHostApplication> m_app;
    CTrackerStatistics m_tracker;
    LONGLONG m_enabledQpc = 0;
};

// The reference: the tracker driven directly, its pipe read by the plainest loop.
Figures RawRun(size_t frames)
{
    Figures f;
    CTKSdev device;
    if (device.DiscoverCnx(1) == QX_COMM_NONE_FOUND || !device.SetMetric(0) ||
        !device.StartPipeExport(kPipe)) {
        fprintf(stderr, "bench: the tracker would not export its pipe\n");
        return f;
    }
    RawPipeReader reader;
    if (!reader.Start(kPipe, frames, 1000) || !device.StartContPno(nullptr)) {
        fprintf(stderr, "bench: the raw reader could not start\n");
        return f;
    }
    const std::vector<RawRead>& reads = reader.Finish();
    device.StopContPno();
    device.Disconnect();

    TksSimStats stats;
    TksSim_GetStats(&stats);
    f.written = stats.framesWritten;
    f.droppedFull = stats.framesDroppedFull;
    f.delivered = static_cast<long>(reads.size());
    f.lost = f.written - f.delivered;
    std::vector<CStreamFrame> written;
    for (LONG i = 0; i < TksSim_FrameCount(); ++i) {
        TksSimFrame frame;
        TksSim_GetFrame(i, &frame);
        CStreamFrame w = {};
        w.writtenQpc = frame.writtenQpc;
        written.push_back(w);
    }
    f.writesPerSecond = WriteRate(written);
    if (!reads.empty())
        f.deliveredPerSecond =
            Rate(static_cast<long>(reads.size()), reads.front().arrivedQpc, reads.back().arrivedQpc);
    CStreamReport latency;
    for (const RawRead& read : reads)
        latency.latencyUs.push_back(static_cast<double>(QpcToHeaderMicroseconds(read.arrivedQpc) -
                                                        TksSim_FrameTimestampUs(read.bytes)));
    f.medianMs = latency.LatencyPercentileUs(50) / 1000.0;
    f.p99Ms = latency.LatencyPercentileUs(99) / 1000.0;
    return f;
}

double ThreadCpuMs(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return -1;
    auto ms = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

void PrintRun(const char* name, const Figures& f)
{
    printf("  %-22s %9.0f frames/s delivered, %6ld of %6ld written frames delivered, "
           "%ld dropped for a full pipe; device wrote %.0f frames/s\n",
           name, f.deliveredPerSecond, f.delivered, f.written, f.droppedFull, f.writesPerSecond);
}

}  // namespace

int main()
{
    const double kFastRate = 100000;
    const int kFastFrames = 100000;
    const double kSteadyRate = 1000;
    const int kSteadyFrames = 5000;
    std::wstring error;

    printf("Vantorel digitizer data path, measured under Wine\n\n");

    // Throughput: the device is asked for far more than anyone can read, so
    // what arrives is what each reader can take.
    UseScenario(kFastRate, kFastFrames);
    PlugInRun fast;
    if (!fast.Load(kFastFrames, error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return 1;
    }
    if (!fast.WaitDelivered(60000))
        fprintf(stderr, "bench: the fast stream did not finish\n");
    const Figures fastPlugIn = fast.Measure();
    const DWORD reader = fast.ReaderThreadId();
    double streamingCpuMs = -1;
    if (HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, reader)) {
        streamingCpuMs = ThreadCpuMs(thread);
        CloseHandle(thread);
    }
    const long allocations = HeapCounter::Count(reader);
    fast.Unload();

    UseScenario(kFastRate, kFastFrames);
    const Figures fastRaw = RawRun(kFastFrames);

    printf("Throughput, tracker asked for %.0f frames/s:\n", kFastRate);
    PrintRun("plug-in to SendRay:", fastPlugIn);
    PrintRun("raw overlapped loop:", fastRaw);
    printf("  ratio plug-in / raw:   %.2f\n\n",
           fastRaw.deliveredPerSecond > 0 ? fastPlugIn.deliveredPerSecond / fastRaw.deliveredPerSecond : 0);

    // Latency at a steady rate the readers keep up with.
    UseScenario(kSteadyRate, kSteadyFrames);
    PlugInRun steady;
    if (!steady.Load(kSteadyFrames, error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return 1;
    }
    steady.WaitDelivered(60000);
    const Figures steadyPlugIn = steady.Measure();

    // The stream has stopped (the path is written): what does the waiting
    // reader cost?
    double idleCpuMsPerSecond = -1;
    if (HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, steady.ReaderThreadId())) {
        Sleep(600);
        const double before = ThreadCpuMs(thread);
        const LONGLONG start = QpcNow();
        Sleep(3000);
        const double after = ThreadCpuMs(thread);
        if (before >= 0 && after >= 0)
            idleCpuMsPerSecond = (after - before) / QpcSeconds(QpcNow() - start);
        CloseHandle(thread);
    }
    steady.Unload();

    UseScenario(kSteadyRate, kSteadyFrames);
    const Figures steadyRaw = RawRun(kSteadyFrames);

    printf("Latency at %.0f frames/s, write to hand-off, from the frame header's timestamp:\n",
           kSteadyRate);
    printf("  plug-in to SendRay:    median %.3f ms, 99th percentile %.3f ms (%ld frames, %ld lost)\n",
           steadyPlugIn.medianMs, steadyPlugIn.p99Ms, steadyPlugIn.delivered, steadyPlugIn.lost);
    printf("  raw overlapped loop:   median %.3f ms, 99th percentile %.3f ms (%ld frames)\n\n",
           steadyRaw.medianMs, steadyRaw.p99Ms, steadyRaw.delivered);

    const long frames = fastPlugIn.delivered;
    printf("Heap allocations on the reader thread: %ld over %ld frames = %.4f per frame\n",
           allocations, frames, frames ? static_cast<double>(allocations) / frames : 0.0);
    printf("Reader processor time while the stream is stopped: %.3f ms per second "
           "(while streaming it was %.1f us per frame)\n",
           idleCpuMsPerSecond, frames ? streamingCpuMs * 1000.0 / frames : 0.0);
    return 0;
}
