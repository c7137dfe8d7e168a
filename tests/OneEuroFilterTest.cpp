// The filter against its authors' published reference output.
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OneEuroFilter.h"

namespace {

struct ReferenceRow {
    double timestamp;
    double noisy;
    double filtered;
};

// SMOOTHING_DATA_DIR is the source tree's data folder, compiled in, so the
// test needs nothing beside a clone.
bool ReadReference(std::vector<ReferenceRow>* rows, std::string* error)
{
    // The reference file is read from a path fixed at build time.
    const std::string path = std::string(SMOOTHING_DATA_DIR) + "/one-euro/ground-truth.csv";
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr) {
        *error = "cannot open " + path;
        return false;
    }
    char line[256];
    // The first line is a header and is skipped.
    bool header = true;
    int number = 0;
    while (fgets(line, sizeof(line), file) != nullptr) {
        ++number;
        if (header) {
            header = false;
            continue;
        }
        ReferenceRow row;
        double signal = 0;
        // The second column is read into signal and discarded; only the noisy input and the
        // reference filtered output are compared.
        if (sscanf(line, "%lf,%lf,%lf,%lf", &row.timestamp, &signal, &row.noisy, &row.filtered) != 4) {
            *error = path + " line " + std::to_string(number) + ": expected four numbers";
            fclose(file);
            return false;
        }
        rows->push_back(row);
    }
    fclose(file);
    return true;
}

TEST(OneEuroFilterTest, ReproducesTheAuthorsReferenceOutput)
{
    std::vector<ReferenceRow> rows;
    std::string error;
    ASSERT_TRUE(ReadReference(&rows, &error)) << error;
    // 1200 rows at 120 Hz is ten seconds of samples.
    ASSERT_EQ(1200u, rows.size());

    // The table's parameters: 120 Hz, min_cutoff 1 Hz, beta 0.1, d_cutoff 1 Hz.
    OneEuroFilter filter({1.0, 0.1, 1.0});
    double worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every step is fed a constant 1/120 s period rather than a period taken from the
        // timestamps.
        const double out = filter.Filter(rows[i].noisy, 1.0 / 120.0);
        const double error = fabs(out - rows[i].filtered);
        if (error > worst) {
            worst = error;
            worstAt = i;
        }
    }
    // Only the worst absolute error over all samples is checked, reported with its index and
    // timestamp.
    EXPECT_LT(worst, 1e-4) << "at sample " << worstAt << ", t = " << rows[worstAt].timestamp;
}

}  // namespace
