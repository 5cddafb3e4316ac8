#pragma once

#include "ScopeFrame.h"

#include <cstdint>

// Constant-power placement of the two copies, constant-power mix against the
// dry voice, and the ambience added on top of the mix. Spread and mix are
// amounts from 0 to 1; the trigonometry is redone only when their bit pattern
// changes, which gives the same result as recomputing every sample.
class StereoPlacement
{
public:
    StereoPlacement() noexcept;

    // copies: the left and right copy after their high cuts; dry: the input as
    // it came in; ambience: the early reflections. Returns L and R.
    ScopeFrame process (ScopeFrame copies, ScopeFrame dry, ScopeFrame ambience, float spread, float mix,
                        float space) noexcept;

private:
    void setSpread (float spread) noexcept;
    void setMix (float mix) noexcept;

    std::uint32_t spreadBits = 0, mixBits = 0;
    float cs = 0.0f, sn = 0.0f;
    float dryGain = 0.0f, wetGain = 0.0f;
};
