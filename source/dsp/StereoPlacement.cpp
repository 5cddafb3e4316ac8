#include "StereoPlacement.h"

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
    gains.cs = std::cos (theta);
    gains.sn = std::sin (theta);
}

void StereoPlacement::setMix (float mix) noexcept
{
    mixBits = floatBits (mix);
    const auto phi = mix * quarterPi;
    gains.dry = std::cos (phi);
    gains.wet = std::sin (phi);
}
