#pragma once

// The last stage of the chain, in place over a run: the mono check crossfades each side towards the
// half-sum, the trim scales the result, and the bypass crossfades back to the dry input, which the
// trim does not touch.
struct OutputStage
{
    struct Amounts
    {
        const float* monoCheck;
        const float* trim;
        const float* bypass;
    };

    // Mono check off, trim at 1 and bypass off leave every sample as it is.
    static bool passesThrough (float monoCheck, float trim, float bypass) noexcept
    {
        return monoCheck == 0.0f && trim == 1.0f && bypass == 0.0f;
    }

    static void process (float* left, float* right, const float* dryLeft, const float* dryRight,
                         const Amounts& amounts, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            auto l = left[j];
            auto r = right[j];

            const auto mono = (l + r) * 0.5f;
            l = l + (mono - l) * amounts.monoCheck[j];
            r = r + (mono - r) * amounts.monoCheck[j];

            l = l * amounts.trim[j];
            r = r * amounts.trim[j];

            left[j] = l + (dryLeft[j] - l) * amounts.bypass[j];
            right[j] = r + (dryRight[j] - r) * amounts.bypass[j];
        }
    }
};
