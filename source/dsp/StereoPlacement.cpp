/*
 * Pans two copies, blends them with the dry input and adds ambience, one run of samples at a time.
 * process hands the loop in placeRun a source of gains: one fixed set for a steady run, or a
 * gainsFor lookup at each sample. The gains and the bits they came from outlast the run, so the
 * next one starts from them.
 */
#include "StereoPlacement.h"

#include "EngineConstants.h"
#include "FloatBits.h"

#include <cmath>

StereoPlacement::StereoPlacement() noexcept
{
    // The bits start at 0, which matches an amount of 0, so without these calls a first spread or
    // mix of 0 would pass as unchanged and leave its gains at 0.
    setSpread (0.0f);
    setMix (0.0f);
}

void StereoPlacement::setSpread (float spread) noexcept
{
    spreadBits = floatBits (spread);
    // Spread 0 gives pi / 4, so cs and sn are both about 0.707 and each side gets an even blend;
    // spread 1 gives 0, so each copy stays on its own side.
    const auto theta = (1.0f - spread) * engine::quarterPi;
    gains.cs = std::cos (theta);
    gains.sn = std::sin (theta);
}

void StereoPlacement::setMix (float mix) noexcept
{
    mixBits = floatBits (mix);
    // The angle ends at pi / 4: mix 0 is dry 1 and wet 0, mix 1 is about 0.707 for both.
    const auto phi = mix * engine::quarterPi;
    gains.dry = std::cos (phi);
    gains.wet = std::sin (phi);
}

const StereoPlacement::Gains& StereoPlacement::gainsFor (float spread, float mix) noexcept
{
    if (floatBits (spread) != spreadBits)
        setSpread (spread);

    if (floatBits (mix) != mixBits)
        setMix (mix);

    return gains;
}

namespace
{
// The left copy a goes left with cos and right with sin, the right copy b the other way round. The
// outputs never overlap the inputs, which lets the compiler place several samples at once.
template <typename Gains, typename GainsAt>
void placeRun (const float* __restrict a, const float* __restrict b, const float* __restrict dryLeft,
               const float* __restrict dryRight, const float* __restrict ambienceLeft,
               const float* __restrict ambienceRight, const float* __restrict space, float* __restrict left,
               float* __restrict right, int n, GainsAt gainsAt) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const Gains g = gainsAt (j);
        const auto e = engine::ambienceGain * space[j];
        left[j] = (g.sn * b[j] + g.cs * a[j]) * g.wet + g.dry * dryLeft[j] + e * ambienceLeft[j];
        right[j] = (g.cs * b[j] + g.sn * a[j]) * g.wet + g.dry * dryRight[j] + e * ambienceRight[j];
    }
}
} // namespace

void StereoPlacement::process (Pair copies, Pair dry, Pair ambience, const Amounts& amounts, int n,
                               float* left, float* right) noexcept
{
    const auto run = [&] (auto gainsAt)
    {
        placeRun<Gains> (copies.left, copies.right, dry.left, dry.right, ambience.left, ambience.right,
                         amounts.space, left, right, n, gainsAt);
    };

    if (amounts.steady)
    {
        // Element 0 is read even when n is 0, so both arrays need at least one value.
        const auto g = gainsFor (amounts.spread[0], amounts.mix[0]);
        run ([g] (int) { return g; });
    }
    else
    {
        run ([this, &amounts] (int j) { return gainsFor (amounts.spread[j], amounts.mix[j]); });
    }
}
