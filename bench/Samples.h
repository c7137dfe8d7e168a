// Order statistics of a set of samples, and the file that keeps every
// sample of a run for those who want more than the table says.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "CStreamAccounting.h"

struct Spread {
    double median = 0;
    double q1 = 0;  // 25th percentile: with q3, the interquartile range
    double q3 = 0;  // 75th percentile
    double p99 = 0;
    double min = 0;
    double max = 0;
    size_t count = 0;
};

// Percentiles by nearest rank, as the host's stream report takes them;
// zeros for no samples.
Spread SpreadOf(const std::vector<double>& samples);

// One line per sample: figure,reader,round,index,value. Closed on
// destruction; every call does nothing while no file is open.
class SampleLog {
public:
    SampleLog() = default;
    ~SampleLog();
    SampleLog(const SampleLog&) = delete;
    SampleLog& operator=(const SampleLog&) = delete;

    bool Open(const char* path);
    void Add(const char* figure, const char* reader, int round, size_t index, double value);
    void AddAll(const char* figure, const char* reader, int round, const std::vector<double>& values);

private:
    FILE* m_file = nullptr;
};
