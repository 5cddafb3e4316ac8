#pragma once

#include "FloatBits.h"
#include "ScopeFrame.h"

#include <cstdint>

// Constant-power placement of the two copies, constant-power mix against the
// dry voice, and the ambience added on top of the mix. Spread and mix are
// amounts from 0 to 1; the trigonometry is redone only when their bit pattern
// changes, which gives the same result as recomputing every sample.
class StereoPlacement
{
public:
    // The pan gains (cos and sin of the spread angle) and the mix gains.
    struct Gains
    {
        float cs = 0.0f, sn = 0.0f, dry = 0.0f, wet = 0.0f;
    };

    StereoPlacement() noexcept;

    const Gains& gainsFor (float spread, float mix) noexcept
    {
        if (floatBits (spread) != spreadBits)
            setSpread (spread);

        if (floatBits (mix) != mixBits)
            setMix (mix);

        return gains;
    }

    // copies: the left and right copy after their high cuts; dry: the input as
    // it came in; ambience: the early reflections. Returns L and R.
    static ScopeFrame place (const Gains& g, ScopeFrame copies, ScopeFrame dry, ScopeFrame ambience,
                             float space) noexcept
    {
        const auto a = copies.left;
        const auto b = copies.right;
        const auto e = 0.6f * space;

        return {(g.sn * b + g.cs * a) * g.wet + g.dry * dry.left + e * ambience.left,
                (g.cs * b + g.sn * a) * g.wet + g.dry * dry.right + e * ambience.right};
    }

    ScopeFrame process (ScopeFrame copies, ScopeFrame dry, ScopeFrame ambience, float spread, float mix,
                        float space) noexcept
    {
        return place (gainsFor (spread, mix), copies, dry, ambience, space);
    }

private:
    void setSpread (float spread) noexcept;
    void setMix (float mix) noexcept;

    std::uint32_t spreadBits = 0, mixBits = 0;
    Gains gains;
};
