// Measures stylus smoothing in process on the simulated tracker's own motion
// and noise at 120 frames/s: for Off, each level and a moving average as calm
// at rest as Medium, the jitter of a still stylus, the delay at 2, 10 and 40
// inches per second (and the orientation's at ten times those in degrees per
// second, across the wrap), the cost per frame and the heap allocations per
// frame. Prints the table and the targets' verdicts; --csv FILE keeps the
// figures and the curves for docs/smoothing.png; --sweep prints the grid of
// filter parameters that the levels were chosen from. --through-host also
// measures each level end to end, the plug-in in the host stand-in with the
// simulated tracker streaming the same noise (SmoothingThroughHost), prints
// both side by side and judges the targets on the host's figures.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "HeapCounter.h"
#include "PathMetrics.h"
#include "SmoothingThroughHost.h"
#include "StylusSmoother.h"
#include "TksMotionSource.h"

namespace {

const double kRate = 120.0;
const double kPeriod = 1.0 / kRate;
const double kPositionNoise = 0.01;     // inches
const double kOrientationNoise = 0.1;   // degrees
const double kSpeeds[] = {2.0, 10.0, 40.0};   // inches per second
// Orientation turns at ten times the speed in degrees per second: its noise
// is ten times the position's in its units, so a filter scaled the same way
// behaves the same.
const double kTurnPerSpeed = 10.0;
const size_t kSettleFrames = 240;      // left out of every measure: 2 s
const int kStillFrames = 12000;
const int kMovingFrames = 2400;
const int kCostFrames = 2000000;
// Through the host the streams run in real time: 15 s still, 8 s per speed.
const int kHostStillFrames = 1800;
const int kHostMovingFrames = 960;

// What the sensor read and where the stylus was, frame by frame.
struct Recording {
    Path position, truePosition;
    Path orientation, trueOrientation;
};

PathPoint Point(const float v[3])
{
    return {{v[0], v[1], v[2]}};
}

// The stylus along the simulated tracker's line at speed (0: held still),
// turning its azimuth at kTurnPerSpeed times that, across +180/-180.
Recording Record(double speed, int frames, unsigned long seed)
{
    TksMotionSource source;
    source.UseLine(speed / kRate, frames, 0, 0);
    source.UseNoise(TksNoise(kPositionNoise, 0.0, seed));
    TksNoise angleNoise(0.0, kOrientationNoise, seed + 1000);
    Recording r;
    TksSample read, truth;
    for (int k = 0; source.Next(&read, &truth); ++k) {
        r.position.push_back(Point(read.pos));
        r.truePosition.push_back(Point(truth.pos));
        const double azimuth = remainder(150.0 + speed * kTurnPerSpeed * k / kRate, 360.0);
        TksSample turned = truth;
        turned.ori[0] = static_cast<float>(azimuth == -180.0 ? 180.0 : azimuth);
        r.trueOrientation.push_back(Point(turned.ori));
        angleNoise.Apply(&turned);
        r.orientation.push_back(Point(turned.ori));
    }
    return r;
}

// A moving average over the last n frames of each position value: the
// plain way to calm a signal, for comparison. It has no orientation.
class MovingAverage {
public:
    explicit MovingAverage(int n) : m_n(n) {}
    void Apply(double point[3])
    {
        m_window.push_back({{point[0], point[1], point[2]}});
        if (static_cast<int>(m_window.size()) > m_n)
            m_window.erase(m_window.begin());
        for (int i = 0; i < 3; ++i) {
            double sum = 0;
            for (const PathPoint& p : m_window)
                sum += p.v[i];
            point[i] = sum / static_cast<double>(m_window.size());
        }
    }

private:
    int m_n;
    std::vector<PathPoint> m_window;
};

// One way of smoothing: Off, a parameter pair, or a moving average.
struct Setting {
    std::string name;
    SmoothingLevel level;        // Off for a pair of one's own or an average
    bool ownParameters;
    SmoothingParameters parameters;
    int average;                 // frames of a moving average; 0: none
};

Setting LevelSetting(const char* name, SmoothingLevel level)
{
    Setting s = {name, level, false, {}, 0};
    SmoothingLevelParameters(level, &s.parameters);
    return s;
}

Setting PairSetting(const std::string& name, const SmoothingParameters& p)
{
    return {name, SmoothingLevel::Off, true, p, 0};
}

Setting AverageSetting(int n)
{
    return {"average of " + std::to_string(n), SmoothingLevel::Off, false, {}, n};
}

// The recording smoothed by a setting.
void Smooth(const Setting& s, const Recording& in, Path* position, Path* orientation)
{
    StylusSmoother smoother = s.ownParameters ? StylusSmoother(s.parameters) : StylusSmoother(s.level);
    MovingAverage average(s.average > 0 ? s.average : 1);
    *position = in.position;
    *orientation = in.orientation;
    for (size_t k = 0; k < position->size(); ++k) {
        if (s.average > 0)
            average.Apply((*position)[k].v);
        else
            smoother.Apply((*position)[k].v, (*orientation)[k].v, kPeriod);
    }
}

struct Figures {
    double jitter = 0;                     // inches
    double lagMs[3] = {0, 0, 0};           // at kSpeeds
    // NaN: not measured (the moving average has no orientation and no cost
    // worth timing; allocations need the heap counter).
    double orientationJitter = NAN;        // degrees
    double orientationLagMs[3] = {NAN, NAN, NAN};
    double costNs = NAN;
    double allocationsPerFrame = NAN;
};

struct Recordings {
    Recording still;
    Recording moving[3];
};

Recordings MakeRecordings()
{
    Recordings r;
    r.still = Record(0.0, kStillFrames, 1);
    for (int i = 0; i < 3; ++i)
        r.moving[i] = Record(kSpeeds[i], kMovingFrames, 2 + i);
    return r;
}

double FramesToMs(double frames)
{
    return frames * 1000.0 / kRate;
}

Figures Measure(const Setting& s, const Recordings& r)
{
    Figures f;
    Path position, orientation;
    Smooth(s, r.still, &position, &orientation);
    f.jitter = RmsDistance(position, r.still.truePosition, kSettleFrames, PathUnits::Linear);
    if (s.average == 0)
        f.orientationJitter = RmsDistance(orientation, r.still.trueOrientation, kSettleFrames,
                                          PathUnits::Degrees);
    for (int i = 0; i < 3; ++i) {
        Smooth(s, r.moving[i], &position, &orientation);
        f.lagMs[i] = FramesToMs(LagFrames(position, r.moving[i].truePosition, kSettleFrames,
                                          PathUnits::Linear));
        if (s.average == 0)
            f.orientationLagMs[i] = FramesToMs(LagFrames(orientation, r.moving[i].trueOrientation,
                                                         kSettleFrames, PathUnits::Degrees));
    }
    return f;
}

// Only the position's jitter, for searches.
double Jitter(const Setting& s, const Recordings& r)
{
    Path position, orientation;
    Smooth(s, r.still, &position, &orientation);
    return RmsDistance(position, r.still.truePosition, kSettleFrames, PathUnits::Linear);
}

// Whether the counter sees this thread's allocations at all: one that it
// must see.
bool HeapCounterWorks()
{
    const DWORD self = GetCurrentThreadId();
    const long before = HeapCounter::Count(self);
    void* volatile p = malloc(64);
    free(p);
    return HeapCounter::Count(self) > before;
}

// The smoother alone, frame after frame on a moving stylus, as the reader
// would call it; the moving average is no candidate and is not timed.
void MeasureCost(const Setting& s, const Recording& input, bool countHeap, Figures* f)
{
    if (s.average > 0)
        return;
    StylusSmoother smoother = s.ownParameters ? StylusSmoother(s.parameters) : StylusSmoother(s.level);
    const size_t n = input.position.size();
    const DWORD self = GetCurrentThreadId();
    double checksum = 0;
    const long heapBefore = HeapCounter::Count(self);
    const LONGLONG start = QpcNow();
    for (int k = 0; k < kCostFrames; ++k) {
        PathPoint point = input.position[static_cast<size_t>(k) % n];
        PathPoint direction = input.orientation[static_cast<size_t>(k) % n];
        if (static_cast<size_t>(k) % n == 0)
            smoother.Reset();
        smoother.Apply(point.v, direction.v, kPeriod);
        checksum += point.v[0] + direction.v[0];
    }
    const LONGLONG ticks = QpcNow() - start;
    const long allocations = HeapCounter::Count(self) - heapBefore;
    f->costNs = QpcSeconds(ticks) * 1e9 / kCostFrames;
    if (countHeap)
        f->allocationsPerFrame = static_cast<double>(allocations) / kCostFrames;
    // The sum keeps the loop from being optimised away.
    if (checksum == 12345.678)
        printf(" ");
}

std::string Cell(double value, const char* format)
{
    if (isnan(value))
        return "-";
    char text[32];
    snprintf(text, sizeof(text), format, value);
    return text;
}

void PrintHeader()
{
    printf("%-20s %9s %7s %7s %7s | %8s %7s %7s %7s | %8s %7s\n", "setting", "jitter", "lag 2",
           "lag 10", "lag 40", "ori jit", "lag 20", "lag 100", "lag 400", "cost", "allocs");
    printf("%-20s %9s %7s %7s %7s | %8s %7s %7s %7s | %8s %7s\n", "", "in", "ms", "ms", "ms", "deg",
           "ms", "ms", "ms", "ns/frame", "/frame");
}

void PrintRow(const std::string& name, const Figures& f)
{
    printf("%-20s %9.5f %7.1f %7.1f %7.1f | %8s %7s %7s %7s | %8s %7s\n", name.c_str(), f.jitter,
           f.lagMs[0], f.lagMs[1], f.lagMs[2], Cell(f.orientationJitter, "%.4f").c_str(),
           Cell(f.orientationLagMs[0], "%.1f").c_str(), Cell(f.orientationLagMs[1], "%.1f").c_str(),
           Cell(f.orientationLagMs[2], "%.1f").c_str(), Cell(f.costNs, "%.0f").c_str(),
           Cell(f.allocationsPerFrame, "%.4f").c_str());
}

void CsvRow(FILE* csv, const char* kind, const std::string& name, double parameter, const Figures& f)
{
    if (csv == nullptr)
        return;
    fprintf(csv, "%s,%s,%g,%.6f,%.3f,%.3f,%.3f,%.6f,%.3f,%.3f,%.3f\n", kind, name.c_str(), parameter,
            f.jitter, f.lagMs[0], f.lagMs[1], f.lagMs[2], f.orientationJitter, f.orientationLagMs[0],
            f.orientationLagMs[1], f.orientationLagMs[2]);
}

void Verdict(bool met, const char* text, double figure, double limit)
{
    printf("  %-6s %s: %.4g (limit %.4g)\n", met ? "met" : "MISSED", text, figure, limit);
}

// The grid the levels were chosen from: position parameters only, as the
// orientation's follow from them by scale.
void Sweep(const Recordings& r)
{
    const double cutoffs[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
    const double betas[] = {0.0, 0.25, 0.5, 1.0, 2.0, 3.0, 4.0, 6.0};
    const double off = Jitter(LevelSetting("Off", SmoothingLevel::Off), r);
    printf("\nsweep: jitter / Off's jitter, lag at 2, 10, 40 in/s (ms); d_cutoff 1 Hz\n");
    printf("%9s %6s %8s %7s %7s %7s\n", "min_cut", "beta", "jit/Off", "lag 2", "lag 10", "lag 40");
    for (double cutoff : cutoffs) {
        for (double beta : betas) {
            const SmoothingParameters p = {{cutoff, beta, 1.0}, {cutoff, beta / kTurnPerSpeed, 1.0}};
            const Figures f = Measure(PairSetting("sweep", p), r);
            printf("%9.2f %6.2f %8.3f %7.1f %7.1f %7.1f\n", cutoff, beta, f.jitter / off, f.lagMs[0],
                   f.lagMs[1], f.lagMs[2]);
        }
    }
}

// The levels end to end; false when one could not be measured.
bool MeasureLevelsThroughHost(const std::vector<Setting>& settings, std::vector<ThroughHostFigures>* host)
{
    const ThroughHostScenario scenario = {kRate, kPositionNoise, kOrientationNoise, kSpeeds,
                                          kHostStillFrames, kHostMovingFrames, kSettleFrames};
    bool measured = true;
    for (size_t i = 0; i < 4 && measured; ++i) {
        ThroughHostFigures f;
        std::wstring error;
        measured = MeasureThroughHost(static_cast<int>(settings[i].level), scenario, &f, error);
        if (!measured)
            fprintf(stderr, "through the host, %s: %ls\n", settings[i].name.c_str(), error.c_str());
        host->push_back(f);
    }
    ForgetBenchSmoothing();
    return measured;
}

// In process and through the host, level by level.
void PrintSideBySide(const std::vector<Setting>& settings, const std::vector<Figures>& figures,
                     const std::vector<ThroughHostFigures>& host)
{
    printf("\nIn process and through the host (plug-in in the host stand-in, simulated tracker "
           "streaming, %d still and %d moving frames a stream)\n", kHostStillFrames, kHostMovingFrames);
    printf("%-20s | %9s %6s %6s %6s | %9s %6s %6s %6s %8s %5s %8s\n", "", "in process", "", "", "",
           "host", "", "", "", "", "", "");
    printf("%-20s | %9s %6s %6s %6s | %9s %6s %6s %6s %8s %5s %8s\n", "setting", "jitter", "lag 2",
           "lag 10", "lag 40", "jitter", "lag 2", "lag 10", "lag 40", "hand-off", "lost", "allocs");
    printf("%-20s | %9s %6s %6s %6s | %9s %6s %6s %6s %8s %5s %8s\n", "", "in", "ms", "ms", "ms", "in",
           "ms", "ms", "ms", "ms", "", "/frame");
    for (size_t i = 0; i < settings.size(); ++i) {
        const Figures& f = figures[i];
        printf("%-20s | %9.5f %6.1f %6.1f %6.1f |", settings[i].name.c_str(), f.jitter, f.lagMs[0],
               f.lagMs[1], f.lagMs[2]);
        if (i < host.size()) {
            const ThroughHostFigures& h = host[i];
            printf(" %9.5f %6.1f %6.1f %6.1f %8.3f %5ld %8.4f\n", h.jitter, h.lagMs[0], h.lagMs[1],
                   h.lagMs[2], h.handOffMs, h.framesLost,
                   h.rays ? static_cast<double>(h.allocations) / h.rays : 0.0);
        } else {
            printf(" %9s %6s %6s %6s %8s %5s %8s\n", "-", "-", "-", "-", "-", "-", "-");
        }
    }
}

void CsvHostRows(FILE* csv, const std::vector<Setting>& settings, const std::vector<ThroughHostFigures>& host)
{
    if (csv == nullptr)
        return;
    for (size_t i = 0; i < host.size(); ++i)
        fprintf(csv, "host,%s,0,%.6f,%.3f,%.3f,%.3f,,,,\n", settings[i].name.c_str(), host[i].jitter,
                host[i].lagMs[0], host[i].lagMs[1], host[i].lagMs[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* csvPath = nullptr;
    bool sweep = false;
    bool throughHost = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--csv") == 0 && i + 1 < argc) {
            csvPath = argv[++i];
        } else if (strcmp(argv[i], "--sweep") == 0) {
            sweep = true;
        } else if (strcmp(argv[i], "--through-host") == 0) {
            throughHost = true;
        } else {
            fprintf(stderr, "usage: SmoothingBench [--csv FILE] [--sweep] [--through-host]\n");
            return 2;
        }
    }
    FILE* csv = nullptr;
    if (csvPath != nullptr) {
        csv = fopen(csvPath, "w");
        if (csv == nullptr) {
            fprintf(stderr, "cannot write %s\n", csvPath);
            return 1;
        }
        fprintf(csv, "kind,setting,parameter,jitter_in,lag2_ms,lag10_ms,lag40_ms,"
                     "ori_jitter_deg,ori_lag20_ms,ori_lag100_ms,ori_lag400_ms\n");
    }
    const bool countHeap = HeapCounter::Hook(GetModuleHandleW(nullptr)) && HeapCounterWorks();

    printf("Stylus smoothing at %.0f frames/s, noise %.3g in and %.3g deg (std dev), "
           "in process on the simulated tracker's line path\n\n", kRate, kPositionNoise, kOrientationNoise);
    const Recordings r = MakeRecordings();

    std::vector<Setting> settings = {
        LevelSetting("Off", SmoothingLevel::Off),
        LevelSetting("Light", SmoothingLevel::Light),
        LevelSetting("Medium", SmoothingLevel::Medium),
        LevelSetting("Strong", SmoothingLevel::Strong),
    };
    // The moving average as calm at rest as Medium: the fewest frames that
    // reach Medium's jitter.
    const double mediumJitter = Jitter(settings[2], r);
    int averageFrames = 1;
    while (averageFrames < 400 && Jitter(AverageSetting(averageFrames), r) > mediumJitter)
        ++averageFrames;
    settings.push_back(AverageSetting(averageFrames));

    PrintHeader();
    std::vector<Figures> figures;
    for (const Setting& s : settings) {
        Figures f = Measure(s, r);
        MeasureCost(s, r.moving[1], countHeap, &f);
        PrintRow(s.name, f);
        CsvRow(csv, s.average > 0 ? "average-match" : "level", s.name, s.average, f);
        figures.push_back(f);
    }
    if (!countHeap)
        printf("(the heap counter sees no allocation here: allocations not counted)\n");

    std::vector<ThroughHostFigures> host;
    const bool hostMeasured = throughHost && MeasureLevelsThroughHost(settings, &host);
    if (throughHost)
        PrintSideBySide(settings, figures, host);
    CsvHostRows(csv, settings, host);

    const Figures& off = figures[0];
    const Figures& medium = figures[2];
    const Figures& average = figures[4];
    printf("\nTargets, in process:\n");
    Verdict(medium.jitter <= 0.25 * off.jitter, "Medium's rest jitter at most 0.25 x Off's (in)",
            medium.jitter, 0.25 * off.jitter);
    Verdict(medium.lagMs[1] <= 15.0, "Medium's lag at 10 in/s (ms)", medium.lagMs[1], 15.0);
    Verdict(average.lagMs[1] >= 2.0 * medium.lagMs[1],
            (settings[4].name + " (as calm as Medium): lag at 10 in/s at least 2 x Medium's (ms)").c_str(),
            average.lagMs[1], 2.0 * medium.lagMs[1]);
    double worstCost = 0, worstAllocations = 0;
    for (size_t i = 0; i < 4; ++i) {
        worstCost = std::max(worstCost, figures[i].costNs);
        worstAllocations = std::max(worstAllocations, figures[i].allocationsPerFrame);
    }
    Verdict(worstCost <= 1000.0, "filter cost per frame, worst level (ns)", worstCost, 1000.0);
    if (countHeap)
        Verdict(worstAllocations == 0.0, "heap allocations per frame, worst level", worstAllocations, 0.0);
    if (hostMeasured) {
        const ThroughHostFigures& hostOff = host[0];
        const ThroughHostFigures& hostMedium = host[2];
        long smoothedRays = 0, smoothedAllocations = 0;
        for (size_t i = 1; i < 4; ++i) {
            smoothedRays += host[i].rays;
            smoothedAllocations += host[i].allocations;
        }
        const double perFrame = smoothedRays ? static_cast<double>(smoothedAllocations) / smoothedRays : 0.0;
        printf("\nTargets, through the host:\n");
        Verdict(hostMedium.jitter <= 0.25 * hostOff.jitter,
                "Medium's rest jitter at most 0.25 x Off's (in)", hostMedium.jitter, 0.25 * hostOff.jitter);
        Verdict(hostMedium.lagMs[1] <= 15.0, "Medium's lag at 10 in/s (ms)", hostMedium.lagMs[1], 15.0);
        Verdict(average.lagMs[1] >= 2.0 * hostMedium.lagMs[1],
                (settings[4].name + " (in process): lag at 10 in/s at least 2 x Medium's (ms)").c_str(),
                average.lagMs[1], 2.0 * hostMedium.lagMs[1]);
        Verdict(worstCost <= 1000.0, "filter cost per frame, worst level (ns, in process)", worstCost, 1000.0);
        Verdict(smoothedAllocations == 0,
                "heap allocations per frame in the plug-in's reader, smoothing on", perFrame, 0.0);
        long lost = 0;
        for (const ThroughHostFigures& h : host)
            lost += h.framesLost;
        if (lost)
            printf("  (%ld frames lost through the host: the pairing of rays and truth is off after them)\n",
                   lost);
    }

    // The curves the levels sit among: plain low-pass filters (beta 0) and
    // moving averages of 1 to 40 frames.
    if (csv != nullptr) {
        for (double cutoff = 0.5; cutoff <= 12.0; cutoff *= 1.25) {
            const SmoothingParameters p = {{cutoff, 0.0, 1.0}, {cutoff, 0.0, 1.0}};
            CsvRow(csv, "lowpass", "low-pass", cutoff, Measure(PairSetting("low-pass", p), r));
        }
        for (int n = 1; n <= 40; ++n)
            CsvRow(csv, "average", "average", n, Measure(AverageSetting(n), r));
        fclose(csv);
    }
    if (sweep)
        Sweep(r);
    return throughHost && !hostMeasured ? 1 : 0;
}
