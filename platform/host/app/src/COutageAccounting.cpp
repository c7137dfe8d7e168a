/*
 * Measures tracker outages against the received rays and the written stream frames. AccountOutages
 * builds one COutageFigure per outage lost at or after fromQpc, counts the frames of the streams
 * on either side of the loss and classes the device's return. For a device back by untilQpc, the
 * time from its return to the first ray at or after it is converted from QPC counts to
 * milliseconds. COutageReport gives the median of those times and a one-line summary. The searches
 * are binary, so frames must be sorted by writtenQpc and rays by counter.
 */
#include "COutageAccounting.h"

#include <stdio.h>

#include <algorithm>

namespace {

// The frames of the stream that wrote frames[at]; 0 when there is no such frame.
long FramesOfStreamAt(const std::vector<CStreamFrame>& frames, size_t at)
{
    // at may equal frames.size() when the outage came after the last frame, which gives 0.
    if (at >= frames.size())
        return 0;
    const long stream = frames[at].stream;
    // Counts every frame of that stream over the whole list, not only neighbouring ones: streams
    // 1,1,2,2,2 with at = 2 give 3.
    return static_cast<long>(std::count_if(frames.begin(), frames.end(),
                                           [stream](const CStreamFrame& f) { return f.stream == stream; }));
}

}  // namespace

COutageReport AccountOutages(const std::vector<CTrackerOutage>& outages,
                             const std::vector<CHostRay>& rays,
                             const std::vector<CStreamFrame>& frames, LONGLONG fromQpc,
                             LONGLONG untilQpc)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    COutageReport report;
    for (const CTrackerOutage& outage : outages) {
        // Outages lost before the window start are left out of the report.
        if (outage.lostQpc < fromQpc)
            continue;
        COutageFigure figure;
        // The device goes after its stream's last frame, and the stream
        // after it starts once the device is back.
        const size_t firstAfter = static_cast<size_t>(
            std::lower_bound(frames.begin(), frames.end(), outage.lostQpc,
                             [](const CStreamFrame& f, LONGLONG qpc) { return f.writtenQpc < qpc; }) -
            frames.begin());
        figure.framesBefore = firstAfter > 0 ? FramesOfStreamAt(frames, firstAfter - 1) : 0;
        figure.framesAfter = FramesOfStreamAt(frames, firstAfter);
        // A backQpc of 0 marks no return; one later than untilQpc is a return the measured span
        // did not reach.
        if (outage.backQpc == 0) {
            figure.outcome = COutageFigure::lostForGood;
        } else if (outage.backQpc > untilQpc) {
            figure.outcome = COutageFigure::notBackYet;
        } else {
            // Rays arrive in order: the first at or after the return.
            const auto ray = std::lower_bound(
                rays.begin(), rays.end(), outage.backQpc,
                [](const CHostRay& r, LONGLONG qpc) { return r.counter < qpc; });
            if (ray == rays.end()) {
                figure.outcome = COutageFigure::noRayAfterReturn;
            } else {
                figure.outcome = COutageFigure::rayAfterReturn;
                // For example, 3,000,000 counts at a frequency of 10,000,000 per second give 300
                // ms.
                figure.backToRayMs = static_cast<double>(ray->counter - outage.backQpc) * 1000.0 /
                                     static_cast<double>(frequency.QuadPart);
            }
        }
        report.outages.push_back(figure);
    }
    return report;
}

// Only outages with a ray after the return take part, since the others have no measured time.
double COutageReport::MedianBackToRayMs() const
{
    std::vector<double> times;
    for (const COutageFigure& figure : outages)
        if (figure.outcome == COutageFigure::rayAfterReturn)
            times.push_back(figure.backToRayMs);
    return Percentile(times, 50);
}

std::wstring COutageReport::SummaryText() const
{
    if (outages.empty())
        return std::wstring();
    wchar_t text[96];
    swprintf(text, 96, L"; outages %u, from the device's return to the first ray:",
             static_cast<unsigned>(outages.size()));
    std::wstring summary = text;
    bool measured = false;
    for (size_t i = 0; i < outages.size(); ++i) {
        const COutageFigure& figure = outages[i];
        // Entries follow the order of outages and are separated by commas.
        summary += i == 0 ? L" " : L", ";
        switch (figure.outcome) {
        case COutageFigure::rayAfterReturn:
            swprintf(text, 96, L"%.2f s", figure.backToRayMs / 1000.0);
            summary += text;
            measured = true;
            break;
        case COutageFigure::noRayAfterReturn:
            summary += L"back, but no ray came";
            break;
        case COutageFigure::notBackYet:
            summary += L"not back before the end";
            break;
        case COutageFigure::lostForGood:
            summary += L"lost for good, no return";
            break;
        }
    }
    // The median is appended only when at least one outage was measured.
    if (measured) {
        swprintf(text, 96, L" (median %.2f s)", MedianBackToRayMs() / 1000.0);
        summary += text;
    }
    summary += L"; frames written before/after each outage:";
    // Each pair is framesBefore/framesAfter, for example "12/0" when no frame followed the loss.
    for (size_t i = 0; i < outages.size(); ++i) {
        swprintf(text, 96, L"%ls%ld/%ld", i == 0 ? L" " : L", ", outages[i].framesBefore,
                 outages[i].framesAfter);
        summary += text;
    }
    return summary;
}
