#include "AutoReconnectBench.h"

#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <tlhelp32.h>

#include <functional>
#include <string>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "CDebugMonitor.h"
#include "COutageAccounting.h"
#include "PlugInSession.h"
#include "TksSim.h"

namespace {

const wchar_t kTimerWindowClass[] = L"VantorelAutoReconnect";
const char kLostTrace[] = "AutoReconnect: the tracker was lost";
const char kFailedTrace[] = "AutoReconnect: attempt ";
const char kBackTrace[] = "AutoReconnect: the tracker is back ";
// The plug-in's time from the end of one attempt to the next.
const DWORD kRetryPeriodMs = 2000;
// 0.2 s of stream at 240 frames/s before each loss.
const double kFramesPerSecond = 240;
const int kFramesBeforeLoss = 48;

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, strlen(prefix), prefix) == 0;
}

double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    auto ms = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

std::vector<DWORD> ThreadsOfProcess()
{
    std::vector<DWORD> ids;
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.push_back(entry.th32ThreadID);
    return ids;
}

// The threads of the process other than the calling one, as they are now,
// and their processor time from now on.
class OtherThreads {
public:
    OtherThreads()
    {
        for (DWORD id : ThreadsOfProcess()) {
            if (id == GetCurrentThreadId())
                continue;
            CHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id));
            if (!thread)
                continue;
            m_startMs.push_back(ThreadCpuMs(thread.Get()));
            m_threads.push_back(std::move(thread));
        }
    }
    long Count() const { return static_cast<long>(m_threads.size()); }
    double CpuMsSinceStart() const
    {
        double ms = 0;
        for (size_t i = 0; i < m_threads.size(); ++i)
            ms += ThreadCpuMs(m_threads[i].Get()) - m_startMs[i];
        return ms;
    }

private:
    std::vector<CHandle> m_threads;
    std::vector<double> m_startMs;
};

bool IsReconnectTimer(const MSG& msg)
{
    if (msg.message != WM_TIMER || msg.hwnd == nullptr)
        return false;
    wchar_t name[64] = {};
    GetClassNameW(msg.hwnd, name, 64);
    return wcscmp(name, kTimerWindowClass) == 0;
}

// The host's message loop as CHostApplication::PumpMessages runs it, with
// every dispatch of the plug-in's reconnect timer timed from call to return
// and named by the trace it wrote.
class TimedPump {
public:
    TimedPump(CDebugMonitor& traces, AutoReconnectFigures& figures) : m_traces(traces), m_figures(figures) {}

    // Pumps for up to ms, or until done() holds; returns done()'s last answer.
    bool Run(DWORD ms, const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                Dispatch(msg);
            if (done())
                return true;
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= ms)
                return false;
            const DWORD left = ms - elapsed;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? left : 20, QS_ALLINPUT);
        }
    }
    void Run(DWORD ms) { Run(ms, [] { return false; }); }
    // The timer's dispatches so far, in milliseconds: their sum, and each.
    double TimerMs() const { return m_timerMs; }
    const std::vector<double>& DispatchMs() const { return m_dispatchMs; }

private:
    void Dispatch(MSG& msg)
    {
        if (!IsReconnectTimer(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            return;
        }
        const size_t before = m_traces.Lines().size();
        const LONGLONG called = QpcNow();
        DispatchMessageW(&msg);
        const double ms = QpcMs(QpcNow() - called);
        m_timerMs += ms;
        m_dispatchMs.push_back(ms);
        const std::vector<std::string> lines = m_traces.Lines();
        for (size_t i = before; i < lines.size(); ++i) {
            if (StartsWith(lines[i], kLostTrace))
                m_figures.letGoMs.push_back(ms);
            else if (StartsWith(lines[i], kFailedTrace))
                m_figures.failedAttemptMs.push_back(ms);
            else if (StartsWith(lines[i], kBackTrace))
                m_figures.successfulAttemptMs.push_back(ms);
        }
    }

    CDebugMonitor& m_traces;
    AutoReconnectFigures& m_figures;
    double m_timerMs = 0;
    std::vector<double> m_dispatchMs;
};

// The scenario of both parts: an endless stream at 240 frames/s whose
// device goes after 0.2 s, in its first `losses` streams (0: every one).
void UseLosingScenario(int losses, int backAfterMs)
{
    UseBenchScenario(kFramesPerSecond, 0);
    TksSimScenario s;
    TksSim_GetScenario(&s);
    s.loseDeviceAfterFrames = kFramesBeforeLoss;
    s.deviceBackAfterMs = backAfterMs;
    s.deviceLosses = losses;
    TksSim_SetScenario(&s);
}

// Which moment of the retry period the device comes back at: evenly spread
// over one period, after a second of absence, so the median is not that of
// one lucky or unlucky phase of the plug-in's timer.
int BackAfterMs(int outage, int outages)
{
    return 1000 + static_cast<int>(kRetryPeriodMs) * outage / outages;
}

bool Start(PlugInSession& session, CDebugMonitor& traces)
{
    std::wstring error;
    if (!traces.Start(error) || !session.ChooseAutoReconnect(true) || !session.Create(100000, error) ||
        !session.Load(error)) {
        fwprintf(stderr, L"bench: %ls\n", error.empty() ? L"the profile cannot be written" : error.c_str());
        return false;
    }
    if (!session.WaitFirstRay(5000)) {
        fprintf(stderr, "bench: no ray before the first loss\n");
        return false;
    }
    return true;
}

bool HealedOutages(int outages, AutoReconnectFigures& f)
{
    UseLosingScenario(outages, BackAfterMs(0, outages));
    PlugInSession session;
    CDebugMonitor traces;
    if (!Start(session, traces))
        return false;
    const size_t dialogsBefore = session.DialogsShown();
    TimedPump pump(traces, f);
    for (int outage = 0; outage < outages; ++outage) {
        auto lost = [&] { return session.Tracker().Stats().outages > outage; };
        if (!pump.Run(10000, lost)) {
            fprintf(stderr, "bench: the device was not lost a %d. time\n", outage + 1);
            return false;
        }
        // The next loss comes back at the next moment of the period; this
        // one's return was fixed when it went.
        if (outage + 1 < outages) {
            TksSimScenario s;
            TksSim_GetScenario(&s);
            s.deviceBackAfterMs = BackAfterMs(outage + 1, outages);
            TksSim_SetScenario(&s);
        }
        auto rayAfterReturn = [&] {
            const std::vector<CTrackerOutage> all = session.Tracker().Outages();
            CHostRay ray;
            return all.size() > static_cast<size_t>(outage) && session.Digitizer().LatestRay(ray) &&
                   ray.counter >= all[static_cast<size_t>(outage)].backQpc;
        };
        if (!pump.Run(10000, rayAfterReturn)) {
            fprintf(stderr, "bench: no ray after the %d. return\n", outage + 1);
            return false;
        }
    }
    const COutageReport report =
        AccountOutages(session.Tracker().Outages(), session.Digitizer().Rays(),
                       session.Tracker().Frames(), 0, QpcNow());
    for (const COutageFigure& figure : report.outages) {
        if (figure.outcome != COutageFigure::rayAfterReturn) {
            fprintf(stderr, "bench: an outage without a ray after its return\n");
            return false;
        }
        f.returnToFirstRayMs.push_back(figure.backToRayMs);
    }
    f.dialogs = session.DialogsShown() - dialogsBefore;
    return true;
}

bool WaitForGood(double seconds, AutoReconnectFigures& f)
{
    UseLosingScenario(0, 0);
    PlugInSession session;
    CDebugMonitor traces;
    if (!Start(session, traces))
        return false;
    f.streamingThreads = static_cast<long>(ThreadsOfProcess().size());
    TimedPump pump(traces, f);
    const size_t losses = f.letGoMs.size();
    auto letGo = [&] { return f.letGoMs.size() > losses; };
    if (!pump.Run(5000, letGo)) {
        fprintf(stderr, "bench: the loss was not noticed\n");
        return false;
    }
    // The reader has stopped; the first attempts are under way.
    pump.Run(1000);
    const DWORD ms = static_cast<DWORD>(seconds * 1000);

    double cpu = ProcessCpuMs();
    const double timer = pump.TimerMs();
    LONGLONG start = QpcNow();
    const OtherThreads others;
    pump.Run(ms);
    f.waitSeconds = QpcSeconds(QpcNow() - start);
    f.waitingCpuMsPerSecond = (ProcessCpuMs() - cpu) / f.waitSeconds;
    f.waitingTimerMsPerSecond = (pump.TimerMs() - timer) / f.waitSeconds;
    f.waitingOtherThreadsCpuMsPerSecond = others.CpuMsSinceStart() / f.waitSeconds;
    f.waitingOtherThreads = others.Count();

    // The same host and process without the plug-in, over as long.
    session.Unload();
    pump.Run(1000);
    cpu = ProcessCpuMs();
    start = QpcNow();
    pump.Run(ms);
    f.baselineCpuMsPerSecond = (ProcessCpuMs() - cpu) / QpcSeconds(QpcNow() - start);
    return true;
}

// A device lost for good, and a library whose discovery takes seconds: the
// host's thread only begins each discovery and looks for its answer.
bool SlowDiscovery(AutoReconnectFigures& f)
{
    UseLosingScenario(0, 0);
    TksSimScenario s;
    TksSim_GetScenario(&s);
    s.slowCall = TKSSIM_CALL_DiscoverCnx;
    s.slowCallMs = f.slowDiscoveryMs;
    TksSim_SetScenario(&s);
    PlugInSession session;
    CDebugMonitor traces;
    if (!Start(session, traces))
        return false;
    AutoReconnectFigures scratch;
    TimedPump pump(traces, scratch);
    if (!pump.Run(5000, [&] { return !scratch.letGoMs.empty(); })) {
        fprintf(stderr, "bench: the loss was not noticed\n");
        return false;
    }
    const size_t before = pump.DispatchMs().size();
    // Two whole attempts of discovery and retry, and half a second into the
    // third discovery, which the unload then meets in flight.
    pump.Run(static_cast<DWORD>(2 * (f.slowDiscoveryMs + kRetryPeriodMs) + kRetryPeriodMs + 500));
    f.slowDiscoveryDispatchMs.assign(pump.DispatchMs().begin() + static_cast<long>(before),
                                     pump.DispatchMs().end());
    f.slowDiscoveryAttempts = static_cast<int>(scratch.failedAttemptMs.size());
    const LONGLONG unload = QpcNow();
    session.Unload();
    f.slowDiscoveryUnloadMs = QpcMs(QpcNow() - unload);
    return true;
}

}  // namespace

AutoReconnectFigures AutoReconnectRuns(int outages, double waitSeconds)
{
    AutoReconnectFigures f;
    f.ok = HealedOutages(outages, f) && WaitForGood(waitSeconds, f) && SlowDiscovery(f);
    // Other parts of the benchmark load the plug-in with the option as a
    // new user has it.
    PlugInSession().ChooseAutoReconnect(false);
    return f;
}
