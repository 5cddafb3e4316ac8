#include "StereoPlacement.h"

#include "EngineConstants.h"
#include "FloatBits.h"

#include <cmath>

StereoPlacement::StereoPlacement() noexcept
{
    setSpread (0.0f);
    setMix (0.0f);
}

void StereoPlacement::setSpread (float spread) noexcept
{
    spreadBits = floatBits (spread);
    const auto theta = (1.0f - spread) * engine::quarterPi;
    gains.cs = std::cos (theta);
    gains.sn = std::sin (theta);
}

void StereoPlacement::setMix (float mix) noexcept
{
    mixBits = floatBits (mix);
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

void StereoPlacement::process (Pair copies, Pair dry, Pair ambience, const Amounts& amounts, int n,
                               float* left, float* right) noexcept
{
    // The left copy a goes left with cos and right with sin, the right copy b the other way round.
    const auto place = [&] (int j, const Gains& g)
    {
        const auto a = copies.left[j];
        const auto b = copies.right[j];
        const auto e = engine::ambienceGain * amounts.space[j];
        left[j] = (g.sn * b + g.cs * a) * g.wet + g.dry * dry.left[j] + e * ambience.left[j];
        right[j] = (g.cs * b + g.sn * a) * g.wet + g.dry * dry.right[j] + e * ambience.right[j];
    };

    if (amounts.steady)
    {
        const auto g = gainsFor (amounts.spread[0], amounts.mix[0]);
        for (int j = 0; j < n; ++j)
            place (j, g);
    }
    else
    {
        for (int j = 0; j < n; ++j)
            place (j, gainsFor (amounts.spread[j], amounts.mix[j]));
    }
}
