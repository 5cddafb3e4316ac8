#pragma once

#include <cstdint>

// Constant-power placement of the two copies, constant-power mix against the dry voice, and the
// ambience added on top of the mix, worked in runs. Spread, mix and space are amounts from 0 to 1;
// the trigonometry is redone only when the bit pattern of spread or mix changes, which gives the
// same result as recomputing it every sample.
class StereoPlacement
{
public:
    // The left and right signals of one stage over a run.
    struct Pair
    {
        const float* left;
        const float* right;
    };

    // The amounts over the run; steady: spread and mix hold still over it.
    struct Amounts
    {
        const float* spread;
        const float* mix;
        const float* space;
        bool steady;
    };

    StereoPlacement() noexcept;

    // copies: the left and right copy after their high cuts; dry: the input as it came in;
    // ambience: the early reflections. Writes L and R of each sample.
    void process (Pair copies, Pair dry, Pair ambience, const Amounts& amounts, int n, float* left,
                  float* right) noexcept;

private:
    // The pan gains (cos and sin of the spread angle) and the mix gains.
    struct Gains
    {
        float cs = 0.0f, sn = 0.0f, dry = 0.0f, wet = 0.0f;
    };

    const Gains& gainsFor (float spread, float mix) noexcept;
    void setSpread (float spread) noexcept;
    void setMix (float mix) noexcept;

    std::uint32_t spreadBits = 0, mixBits = 0;
    Gains gains;
};
