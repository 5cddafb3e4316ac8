#include "StereoPlacement.h"
#include "FloatBits.h"

#include <cmath>

namespace
{
constexpr float quarterPi = 0.7853982f;
} // namespace

StereoPlacement::StereoPlacement() noexcept
{
    setSpread (0.0f);
    setMix (0.0f);
}

void StereoPlacement::setSpread (float spread) noexcept
{
    spreadBits = floatBits (spread);
    const auto theta = (1.0f - spread) * quarterPi;
    cs = std::cos (theta);
    sn = std::sin (theta);
}

void StereoPlacement::setMix (float mix) noexcept
{
    mixBits = floatBits (mix);
    const auto phi = mix * quarterPi;
    dryGain = std::cos (phi);
    wetGain = std::sin (phi);
}

ScopeFrame StereoPlacement::process (ScopeFrame copies, ScopeFrame dry, ScopeFrame ambience, float spread,
                                     float mix, float space) noexcept
{
    if (floatBits (spread) != spreadBits)
        setSpread (spread);

    if (floatBits (mix) != mixBits)
        setMix (mix);

    const auto a = copies.left;
    const auto b = copies.right;
    const auto e = 0.6f * space;

    return {(sn * b + cs * a) * wetGain + dryGain * dry.left + e * ambience.left,
            (cs * b + sn * a) * wetGain + dryGain * dry.right + e * ambience.right};
}
