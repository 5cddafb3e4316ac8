/*
 * Checks the two pitch ratios that DetuneRatios derives from a detune in cents, first against a
 * small table, then against a direct exp2 on every sample of a moving detune.
 */
#include "dsp/DetuneRatios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
struct RatioCase
{
    float cents;
    double down, up;
};

// GoogleTest prints a failing case through this operator, so the report shows its cents.
std::ostream& operator<< (std::ostream& out, const RatioCase& c)
{
    return out << c.cents << " cents";
}

class DetuneRatio : public testing::TestWithParam<RatioCase>
{
};

TEST_P (DetuneRatio, FlatAndSharpCopyRatios)
{
    const auto c = GetParam();
    DetuneRatios ratios;
    ratios.setCents (c.cents);
    // The table values are rounded to six decimals, hence the tolerance.
    EXPECT_NEAR (ratios.down(), c.down, 1.0e-6);
    EXPECT_NEAR (ratios.up(), c.up, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Table, DetuneRatio,
                          testing::Values (RatioCase{0.0f, 1.0, 1.0}, RatioCase{10.0f, 0.994240, 1.005793},
                                           RatioCase{50.0f, 0.971532, 1.029302},
                                           RatioCase{1200.0f, 0.5, 2.0}));

TEST (DetuneRatios, RememberedRatiosGiveTheSameBitsAsComputingThemEverySample)
{
    // A smoothed detune: glides, plateaus, tiny steps and returns to old values.
    DetuneRatios ratios;
    auto cents = 0.0f;

    for (int n = 0; n < 20000; ++n)
    {
        // Every 500 samples: a ramp from 10 to 49.8 cents, a hold, one float step up at 300, zero
        // from 400. The zero's sign alternates: n = 400 gives 0.0f, n = 900 gives -0.0f.
        if (n % 500 < 200)
            cents = 10.0f + 40.0f * (float)(n % 500) / 200.0f;
        else if (n % 500 == 300)
            cents = std::nextafter (cents, 100.0f);
        else if (n % 500 == 400)
            cents = n % 1000 < 500 ? 0.0f : -0.0f;

        ratios.setCents (cents);
        ASSERT_EQ (ratios.down(), std::exp2 (-cents / 1200.0f)) << "sample " << n;
        ASSERT_EQ (ratios.up(), std::exp2 (cents / 1200.0f)) << "sample " << n;
    }
}
} // namespace
