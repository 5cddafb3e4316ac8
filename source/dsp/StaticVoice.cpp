#include "StaticVoice.h"

#include "Lanes4.h"
#include "PhaseSteps.h"

#include <algorithm>
#include <cmath>

namespace
{
// The crossfade weight 0.5 - 0.5 cos x of tap B, for x in [0, 2 pi], worked out as sin^2 (x / 2) =
// cos^2 (x / 2 - pi / 2): on that interval the Taylor series of the cosine to its 12th power is
// within 1e-8, and the float arithmetic keeps the weight within a few units in the last place of
// the formula's. pi / 2 is subtracted in two parts, so u keeps the precision of x / 2.
template <typename T>
T crossfadeWeight (T x) noexcept
{
    const auto u = (x * T (0.5f) - T (1.57079637f)) + T (4.37113883e-8f);
    const auto u2 = u * u;
    auto c = T (1.0f / 479001600.0f); // 1 / 12!
    for (const auto term : {-1.0f / 3628800.0f, 1.0f / 40320.0f, -1.0f / 720.0f, 1.0f / 24.0f, -0.5f, 1.0f})
        c = c * u2 + T (term);
    return c * c;
}

// The phase kept in [0, 1).
double wrapped (double phase)
{
    return phase >= 1.0 || phase < 0.0 ? phase - std::floor (phase) : phase;
}
} // namespace

void StaticVoice::reset (double sampleRate) noexcept
{
    maxWindow = engine::maxWindowSeconds * (float)sampleRate;
    phase = 0.5;
    step = 0.0;
    lastRatio = lastWindow = -1.0f;
}

void StaticVoice::trackPhase (const float* delays, const float* ratios, int n, bool steady) noexcept
{
    if (steady)
    {
        const auto w = engine::windowFor (delays[0], maxWindow);
        setStep (ratios[0], w);
        std::fill_n (window.begin(), n, w);

        // A non-finite step (a NaN delay) would leave the phase NaN until the next reset.
        if (std::isfinite (step))
            phase = advance (n, phases.data());
        else
            std::fill_n (phases.begin(), n, (float)phase);
        return;
    }

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        window[j] = engine::windowFor (delays[j], maxWindow);
        setStep (ratios[j], window[j]);
        phases[j] = (float)phase;
        if (std::isfinite (step))
            phase = wrapped (phase + step);
    }
}

void StaticVoice::skip (const float* delays, const float* ratios, int n, bool steady) noexcept
{
    if (!steady)
    {
        trackPhase (delays, ratios, n, steady);
        return;
    }

    // Only the phase is needed: the same steps as trackPhase, without its stores.
    setStep (ratios[0], engine::windowFor (delays[0], maxWindow));
    if (std::isfinite (step))
        phase = advance (n, nullptr);
}

double StaticVoice::advance (int n, float* phasesOut) const noexcept
{
    const auto s = step;
    return phaseSteps::run (
        phase, s, n, phasesOut, [s] (double p) { return wrapped (p + s); }, 1.0);
}

void StaticVoice::process (const DelayLine& line, const float* delays, const float* ratios, int n,
                           bool steady, float* out) noexcept
{
    trackPhase (delays, ratios, n, steady);

    // Tap A runs half a window ahead of tap B. The weight of tap B takes the place of the phase.
    const auto taps = [&] (auto p, auto d, auto w, std::size_t j, auto store)
    {
        using T = decltype (p);
        const auto q = wrapDown (p + T (0.5f), T (1.0f));
        store (d + (q - T (0.5f)) * w, tapA.data() + j);
        store (d + (p - T (0.5f)) * w, tapB.data() + j);
        store (crossfadeWeight (T (engine::twoPi) * p), phases.data() + j);
    };

    std::size_t j = 0;
    for (; j + 4 <= (std::size_t)n; j += 4)
        taps (Lanes4::load (phases.data() + j), Lanes4::load (delays + j), Lanes4::load (window.data() + j),
              j, [] (Lanes4 x, float* p) { x.store (p); });
    for (; j < (std::size_t)n; ++j)
        taps (phases[j], delays[j], window[j], j, [] (float x, float* p) { *p = x; });

    line.readRun (tapA.data(), n, tapA.data());
    line.readRun (tapB.data(), n, tapB.data());

    for (j = 0; j < (std::size_t)n; ++j)
        out[j] = tapA[j] * (1.0f - phases[j]) + tapB[j] * phases[j];
}
