/*
 * Holds the placement stage to its gain laws: two copies are panned, mixed with a dry pair and
 * joined by ambience. Most tests send one sample at a time through a small helper, so each
 * expectation is a sum that can be worked out by hand. The gain laws are checked against tables
 * within a tolerance, while dry pass-through, full channel separation and mono output demand exact
 * equality. A blockwise run over gliding amounts is then compared bit for bit with fresh objects,
 * and a grid of settings is held to a stored golden result.
 */
#include "dsp/ScopeFrame.h"
#include "dsp/StereoPlacement.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace
{
constexpr ScopeFrame silence{0.0f, 0.0f};

// One sample through the placement.
ScopeFrame place (StereoPlacement& placement, ScopeFrame copies, ScopeFrame dry, ScopeFrame ambience,
                  float spread, float mix, float space)
{
    ScopeFrame out;
    // Each amount is a pointer to one value because process reads amounts per sample; the false
    // flag makes no promise that they stay constant.
    placement.process ({&copies.left, &copies.right}, {&dry.left, &dry.right},
                       {&ambience.left, &ambience.right}, {&spread, &mix, &space, false}, 1, &out.left,
                       &out.right);
    return out;
}

// Compares the bytes, so 0.0f and -0.0f count as different although == calls them equal. The gain
// comparison further down needs this stricter test.
bool sameBits (ScopeFrame a, ScopeFrame b)
{
    return std::memcmp (&a.left, &b.left, sizeof (float)) == 0 &&
           std::memcmp (&a.right, &b.right, sizeof (float)) == 0;
}

struct GainCase
{
    float amount;
    double cosine, sine;
};

std::ostream& operator<< (std::ostream& out, const GainCase& c)
{
    return out << c.amount * 100.0f << " %";
}

class SpreadLaw : public testing::TestWithParam<GainCase>
{
};

TEST_P (SpreadLaw, LeftCopyGoesLeftWithCosineAndRightWithSine)
{
    // With the copies alone at mix 100 %, both sides carry the wet gain.
    const auto c = GetParam();
    StereoPlacement placement;
    // Mix 100 % stops at an angle of 45 degrees, where the copies' gain is sin 45 = 0.7071. At
    // spread 50 % a left copy of 1 thus gives 0.9239 * 0.7071 = 0.6533 on the left and 0.2706 on
    // the right.
    constexpr double wet = 0.70710678;

    const auto leftCopy = place (placement, {1.0f, 0.0f}, silence, silence, c.amount, 1.0f, 0.0f);
    EXPECT_NEAR (leftCopy.left, c.cosine * wet, 1.0e-4);
    EXPECT_NEAR (leftCopy.right, c.sine * wet, 1.0e-4);

    const auto rightCopy = place (placement, {0.0f, 1.0f}, silence, silence, c.amount, 1.0f, 0.0f);
    EXPECT_NEAR (rightCopy.left, c.sine * wet, 1.0e-4);
    EXPECT_NEAR (rightCopy.right, c.cosine * wet, 1.0e-4);
}

// The angle is (1 - amount) * 45 degrees: 0.55 gives 20.25 degrees, with cosine 0.9382 and sine
// 0.3461.
INSTANTIATE_TEST_SUITE_P (Table, SpreadLaw,
                          testing::Values (GainCase{0.0f, 0.7071, 0.7071}, GainCase{0.25f, 0.8315, 0.5556},
                                           GainCase{0.5f, 0.9239, 0.3827}, GainCase{0.55f, 0.9382, 0.3461},
                                           GainCase{0.75f, 0.9808, 0.1951}, GainCase{1.0f, 1.0, 0.0}));

class MixLaw : public testing::TestWithParam<GainCase>
{
};

TEST_P (MixLaw, DryFallsAlongTheCosineAndCopiesRiseAlongTheSine)
{
    // At spread 100 % the left copy reaches the left side with gain 1 before the mix.
    const auto c = GetParam();
    StereoPlacement placement;

    const auto dry = place (placement, silence, {1.0f, 1.0f}, silence, 1.0f, c.amount, 0.0f);
    EXPECT_NEAR (dry.left, c.cosine, 1.0e-4);
    EXPECT_NEAR (dry.right, c.cosine, 1.0e-4);

    // Both copies are 1, yet the result is the sine alone and not a sum, because at full spread
    // neither copy reaches the other side.
    const auto wet = place (placement, {1.0f, 1.0f}, silence, silence, 1.0f, c.amount, 0.0f);
    EXPECT_NEAR (wet.left, c.sine, 1.0e-4);
    EXPECT_NEAR (wet.right, c.sine, 1.0e-4);
}

// Here the angle is amount * 45 degrees, so 0.25 gives 11.25 degrees and the pair 0.9808 and
// 0.1951. Mix 100 % is therefore an equal blend, with the dry voice still at 0.7071.
INSTANTIATE_TEST_SUITE_P (Table, MixLaw,
                          testing::Values (GainCase{0.0f, 1.0, 0.0}, GainCase{0.25f, 0.9808, 0.1951},
                                           GainCase{0.5f, 0.9239, 0.3827}, GainCase{0.75f, 0.8315, 0.5556},
                                           GainCase{1.0f, 0.7071, 0.7071}));

TEST (StereoPlacement, NoMixAndNoSpaceGiveTheDryInputExactly)
{
    StereoPlacement placement;
    std::mt19937 random (2);
    std::uniform_real_distribution<float> value (-2.0f, 2.0f);

    for (int n = 0; n < 1000; ++n)
    {
        const ScopeFrame dry{value (random), value (random)};
        const auto spread = (float)n / 1000.0f;
        // Compilers may evaluate the two random pairs in either order. That makes no difference
        // here, because neither copies nor ambience may reach the output, which is compared with
        // the dry pair alone.
        const auto out = place (placement, {value (random), value (random)}, dry,
                                {value (random), value (random)}, spread, 0.0f, 0.0f);
        ASSERT_EQ (out.left, dry.left);
        ASSERT_EQ (out.right, dry.right);
    }
}

TEST (StereoPlacement, FullSpreadKeepsEachCopyOnItsOwnSide)
{
    // Spread 100 %, mix 100 %, space 0: the left copy never reaches R and the
    // right copy never reaches L; copies and dry voice both enter with 0.7071.
    StereoPlacement placement;
    const ScopeFrame dry{0.3f, -0.2f};
    // The reference carries ambience of 0.9 while the comparisons below use silence, so exact
    // equality also shows that space 0 shuts the ambience out.
    const auto reference = place (placement, {0.5f, -0.7f}, dry, {0.9f, 0.9f}, 1.0f, 1.0f, 0.0f);

    for (const auto other : {-1.0f, 0.0f, 0.25f, 1.0f})
    {
        EXPECT_EQ (place (placement, {other, -0.7f}, dry, silence, 1.0f, 1.0f, 0.0f).right, reference.right);
        EXPECT_EQ (place (placement, {0.5f, other}, dry, silence, 1.0f, 1.0f, 0.0f).left, reference.left);
    }

    EXPECT_NEAR (reference.left, 0.70710678 * (0.5 + 0.3), 1.0e-6);
    EXPECT_NEAR (reference.right, 0.70710678 * (-0.7 - 0.2), 1.0e-6);
}

TEST (StereoPlacement, NoSpreadWithIdenticalCopiesAndMonoInputIsMono)
{
    StereoPlacement placement;

    for (const auto mix : {0.1f, 0.5f, 1.0f})
    {
        const auto out = place (placement, {0.37f, 0.37f}, {-0.6f, -0.6f}, {0.11f, 0.11f}, 0.0f, mix, 0.4f);
        EXPECT_EQ (out.left, out.right) << "mix " << mix;
    }
}

TEST (StereoPlacement, AmbienceEntersWithItsOwnGainAtAnyMix)
{
    StereoPlacement placement;
    const ScopeFrame copies{0.2f, -0.4f}, dry{0.5f, 0.1f}, ambience{0.8f, -0.3f};

    for (const auto mix : {0.0f, 0.5f, 1.0f})
    {
        for (const auto space : {0.0f, 0.5f, 1.0f})
        {
            // Two runs that differ in the ambience alone leave just its share when subtracted. At
            // space 0.5 the left side gains 0.6 * 0.5 * 0.8 = 0.24, whatever the mix.
            const auto with = place (placement, copies, dry, ambience, 0.55f, mix, space);
            const auto without = place (placement, copies, dry, silence, 0.55f, mix, space);
            EXPECT_NEAR (with.left - without.left, 0.6 * space * ambience.left, 1.0e-6);
            EXPECT_NEAR (with.right - without.right, 0.6 * space * ambience.right, 1.0e-6);
        }
    }
}

// Spread and mix as the smoothers deliver them: ramps, long plateaus, returns
// to earlier values, steps of one unit in the last place, both zeros.
std::vector<float> smoothedAmounts (int count, std::mt19937& random)
{
    std::vector<float> amounts;
    std::uniform_real_distribution<float> target (0.0f, 1.0f);
    std::uniform_int_distribution<int> length (1, 40);
    auto value = 0.0f;

    while ((int)amounts.size() < count)
    {
        const auto next = target (random);
        const auto steps = length (random);

        // Dividing the remaining distance by the remaining steps gives equal increments: from 0 to
        // 0.6 in three steps the values are 0.2, 0.4 and 0.6. The last step divides by 1 and so
        // lands on the target, up to rounding.
        for (int i = 0; i < steps; ++i)
            amounts.push_back (value = value + (next - value) / (float)(steps - i));

        for (const auto held : {value, value, std::nextafter (value, 2.0f), value, -0.0f, 0.0f, value})
            amounts.push_back (held);
    }

    amounts.resize ((std::size_t)count);
    return amounts;
}

// Remembered gains, and gains worked out once for a steady run, give the same bits as gains
// computed afresh for every sample.
TEST (StereoPlacement, RememberedAndSteadyGainsGiveTheSameBitsAsFreshOnes)
{
    std::mt19937 random (9);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    constexpr std::size_t n = 64 * 300;
    const auto spreads = smoothedAmounts ((int)n, random);
    const auto mixes = smoothedAmounts ((int)n, random);
    std::vector<float> in[6], space (n);
    for (auto& signal : in)
        for (std::size_t i = 0; i < n; ++i)
            signal.push_back (value (random));
    for (auto& x : space)
        x = value (random) * 0.5f + 0.5f;

    const StereoPlacement::Pair copies{in[0].data(), in[1].data()}, dry{in[2].data(), in[3].data()},
        ambience{in[4].data(), in[5].data()};
    std::vector<float> left (n), right (n);
    // One object runs through all 300 blocks, so gains it remembers carry over from block to
    // block.
    StereoPlacement running;

    for (std::size_t done = 0; done < n; done += 64)
    {
        const auto at = [&] (StereoPlacement::Pair p) {
            return StereoPlacement::Pair{p.left + done, p.right + done};
        };
        running.process (at (copies), at (dry), at (ambience),
                         {spreads.data() + done, mixes.data() + done, space.data() + done, false}, 64,
                         left.data() + done, right.data() + done);
    }

    for (std::size_t i = 0; i < n; ++i)
    {
        StereoPlacement fresh;
        place (fresh, {0.0f, 0.0f}, silence, silence, 0.5f, 0.5f, 0.0f); // forget the start values
        const ScopeFrame copy{in[0][i], in[1][i]}, d{in[2][i], in[3][i]}, a{in[4][i], in[5][i]};
        ASSERT_TRUE (
            sameBits ({left[i], right[i]}, place (fresh, copy, d, a, spreads[i], mixes[i], space[i])))
            << "sample " << i << ", spread " << spreads[i] << ", mix " << mixes[i];

        // The same sample as part of a steady run of one value.
        const std::vector<float> heldSpread (8, spreads[i]), heldMix (8, mixes[i]), heldSpace (8, space[i]);
        const std::vector<float> cl (8, copy.left), cr (8, copy.right), dl (8, d.left), dr (8, d.right),
            al (8, a.left), ar (8, a.right);
        float steadyLeft[8], steadyRight[8];
        // The true flag promises that the amounts hold still for the whole block, which the
        // vectors filled with one value guarantee. The eighth output is compared, so the gains
        // must still be right at the end of the run.
        fresh.process ({cl.data(), cr.data()}, {dl.data(), dr.data()}, {al.data(), ar.data()},
                       {heldSpread.data(), heldMix.data(), heldSpace.data(), true}, 8, steadyLeft,
                       steadyRight);
        ASSERT_TRUE (sameBits ({steadyLeft[7], steadyRight[7]}, {left[i], right[i]})) << "sample " << i;
    }
}

TEST (StereoPlacement, OutputMatchesGolden)
{
    StereoPlacement placement;
    std::mt19937 random (4);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> out;

    for (int s = 0; s <= 20; ++s)
    {
        for (int m = 0; m <= 20; ++m)
        {
            // Drawn one statement at a time: the order of function arguments is up to the compiler.
            const ScopeFrame copies{value (random), value (random)};
            const ScopeFrame dry{value (random), value (random)};
            const ScopeFrame ambience{value (random), value (random)};
            // Space follows (s + m) % 21, so it wraps within a row: s = 20 and m = 5 give 4, an
            // amount of 0.2. The 441 grid points store 882 floats, left before right.
            const auto result = place (placement, copies, dry, ambience, (float)s * 0.05f, (float)m * 0.05f,
                                       (float)((s + m) % 21) * 0.05f);
            out.push_back (result.left);
            out.push_back (result.right);
        }
    }

    expectMatchesGolden ("dsp/stereo_placement_output", out);
}
} // namespace
