/*
 * Sums up a sample set by its quartiles, 99th percentile and extremes, and writes samples one CSV
 * line each to a file opened once and closed by the destructor.
 */
#include "Samples.h"

#include <algorithm>

Spread SpreadOf(const std::vector<double>& samples)
{
    Spread s;
    s.count = samples.size();
    // With no samples, every figure stays zero, count included.
    if (samples.empty())
        return s;
    s.median = Percentile(samples, 50);
    s.q1 = Percentile(samples, 25);
    s.q3 = Percentile(samples, 75);
    s.p99 = Percentile(samples, 99);
    s.min = *std::min_element(samples.begin(), samples.end());
    s.max = *std::max_element(samples.begin(), samples.end());
    return s;
}

SampleLog::~SampleLog()
{
    if (m_file)
        fclose(m_file);
}

bool SampleLog::Open(const char* path)
{
    m_file = fopen(path, "w");
    if (!m_file)
        return false;
    // The header row goes first, so every later Add line follows it.
    fprintf(m_file, "figure,reader,round,index,value\n");
    return true;
}

void SampleLog::Add(const char* figure, const char* reader, int round, size_t index, double value)
{
    if (m_file)
        fprintf(m_file, "%s,%s,%d,%u,%.6g\n", figure, reader, round, static_cast<unsigned>(index), value);
}

void SampleLog::AddAll(const char* figure, const char* reader, int round, const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        Add(figure, reader, round, i, values[i]);
}
