// Stylus smoothing as a link between the reader and the host: the level the
// user chose is applied to each ray on its way, and the smoothing starts
// afresh whenever the level changes or the host enables the digitizer again,
// so that the first ray after an enable is the frame's own. The level and
// the enables are set on the host's thread and read once per ray.
#pragma once

#include <windows.h>

#include <atomic>

#include "IRaySink.h"
#include "StylusSmoother.h"

class CSmoothingStage : public IRaySink {
public:
    explicit CSmoothingStage(IRaySink& next) : m_next(next) {}
    CSmoothingStage(const CSmoothingStage&) = delete;
    CSmoothingStage& operator=(const CSmoothingStage&) = delete;

    void SetLevel(SmoothingLevel level) { m_level = static_cast<LONG>(level); }
    SmoothingLevel Level() const { return static_cast<SmoothingLevel>(m_level.load()); }
    // The host enabled the digitizer.
    void Enabled() { ++m_enables; }
    // A new stream: the next ray starts the smoothing afresh.
    void Restart() { ++m_enables; }

    void SendFrameRay(const ON_3dRay& ray, unsigned int flags, double period) override;

private:
    IRaySink& m_next;
    std::atomic<LONG> m_level{static_cast<LONG>(SmoothingLevel::Off)};
    std::atomic<LONG> m_enables{0};

    // The reader's thread alone touches these.
    StylusSmoother m_smoother;
    SmoothingLevel m_appliedLevel = SmoothingLevel::Off;
    LONG m_appliedEnables = -1;
};
