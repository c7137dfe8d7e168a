#include "OneEuroFilter.h"

#include <math.h>

namespace {

const double kPi = 3.14159265358979323846;

double SmoothingFactor(double period, double cutoff)
{
    const double tau = 1.0 / (2.0 * kPi * cutoff);
    return 1.0 / (1.0 + tau / period);
}

double Blend(double alpha, double x, double previous)
{
    return alpha * x + (1.0 - alpha) * previous;
}

}  // namespace

OneEuroFilter::OneEuroFilter(const Parameters& parameters)
    : m_parameters(parameters), m_bStarted(false), m_xHat(0.0), m_dxHat(0.0)
{
}

void OneEuroFilter::Reset()
{
    m_bStarted = false;
    m_xHat = 0.0;
    m_dxHat = 0.0;
}

double OneEuroFilter::Filter(double x, double period)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_xHat = x;
        m_dxHat = 0.0;
        return x;
    }
    // The speed is taken against the last output, not the last input: with
    // the raw difference the speed estimate carries the full noise and the
    // authors' reference output is missed by far.
    const double dx = (x - m_xHat) / period;
    m_dxHat = Blend(SmoothingFactor(period, m_parameters.dCutoff), dx, m_dxHat);
    const double cutoff = m_parameters.minCutoff + m_parameters.beta * fabs(m_dxHat);
    m_xHat = Blend(SmoothingFactor(period, cutoff), x, m_xHat);
    return m_xHat;
}

void OneEuroFilter::Shift(double offset)
{
    m_xHat += offset;
}
