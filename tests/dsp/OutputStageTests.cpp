/*
 * Runs one sample per table row through OutputStage::process and compares both channels. The
 * process call works in place, so the placed pair goes in and the result is read back from the
 * same two variables.
 */
#include "dsp/OutputStage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct StageCase
{
    const char* what;
    float monoCheck, trim, bypass;
    float expectedLeft, expectedRight;
};

// GoogleTest prints a parameter through this operator, so a failing row shows its description.
std::ostream& operator<< (std::ostream& out, const StageCase& c)
{
    return out << c.what;
}

class OutputStageCase : public testing::TestWithParam<StageCase>
{
};

// The placed pair (0.6, -0.2) over the dry input (0.3, 0.1).
TEST_P (OutputStageCase, MonoCheckTrimAndBypassInThatOrder)
{
    const auto c = GetParam();
    float left = 0.6f, right = -0.2f;
    const float dryLeft = 0.3f, dryRight = 0.1f;

    // Each amount is a run of one value, matching the sample count of 1.
    OutputStage::process (&left, &right, &dryLeft, &dryRight, {&c.monoCheck, &c.trim, &c.bypass}, 1);
    EXPECT_NEAR (left, c.expectedLeft, 1e-7f);
    EXPECT_NEAR (right, c.expectedRight, 1e-7f);
}

// The full bypass row fixes bypass as the last step: mono check gives 0.2, trim 0.05, and bypass
// then replaces both with 0.3 and 0.1. Trimming after bypass would give 0.075 and 0.025.
INSTANTIATE_TEST_SUITE_P (
    Table, OutputStageCase,
    testing::Values (StageCase{"everything off", 0.0f, 1.0f, 0.0f, 0.6f, -0.2f},
                     StageCase{"mono check: both sides carry the half-sum", 1.0f, 1.0f, 0.0f, 0.2f, 0.2f},
                     StageCase{"half-way through the mono check ramp", 0.5f, 1.0f, 0.0f, 0.4f, 0.0f},
                     StageCase{"trim scales the result", 0.0f, 0.5f, 0.0f, 0.3f, -0.1f},
                     StageCase{"mono check, then trim", 1.0f, 2.0f, 0.0f, 0.4f, 0.4f},
                     StageCase{"bypass gives the dry input, untrimmed", 1.0f, 0.25f, 1.0f, 0.3f, 0.1f},
                     StageCase{"half-way through the bypass ramp", 0.0f, 1.0f, 0.5f, 0.45f, -0.05f}));
} // namespace
