#include "StaticVoice.h"

#include <cmath>

namespace
{
// cos (x) for x in [0, 2 pi], from its Taylor series around pi in double precision, rounded to
// float: within a unit in the last place of the float cosine, and a loop of it vectorises.
float cosine (float x)
{
    const auto y = (double)x - 3.141592653589793;
    const auto y2 = y * y;
    auto sum = -1.0 / 1.1240007277776077e21; // -1 / 22!
    constexpr double inverseFactorials[] = {1.0 / 2.43290200817664e18,
                                            -1.0 / 6.402373705728e15,
                                            1.0 / 2.0922789888e13,
                                            -1.0 / 8.71782912e10,
                                            1.0 / 4.790016e8,
                                            -1.0 / 3628800.0,
                                            1.0 / 40320.0,
                                            -1.0 / 720.0,
                                            1.0 / 24.0,
                                            -1.0 / 2.0,
                                            1.0};
    for (const auto c : inverseFactorials)
        sum = sum * y2 + c;
    return (float)-sum; // cos (y + pi) = -cos (y)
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

void StaticVoice::trackPhase (const float* delays, const float* ratios, int n) noexcept
{
    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        window[j] = engine::windowFor (delays[j], maxWindow);
        setStep (ratios[j], window[j]);
        phases[j] = (float)phase;

        // A non-finite step (a NaN delay) would leave the phase NaN until the next reset.
        if (std::isfinite (step))
            phase = wrapped (phase + step);
    }
}

void StaticVoice::skip (const float* delays, const float* ratios, int n, bool steady) noexcept
{
    if (!steady)
    {
        trackPhase (delays, ratios, n);
        return;
    }

    setStep (ratios[0], engine::windowFor (delays[0], maxWindow));
    if (std::isfinite (step))
        for (int j = 0; j < n; ++j)
            phase = wrapped (phase + step);
}

void StaticVoice::process (const DelayLine& line, const float* delays, const float* ratios, int n,
                           float* out) noexcept
{
    trackPhase (delays, ratios, n);

    // Tap A runs half a window ahead of tap B.
    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        const auto p = phases[j];
        const auto q = p + 0.5f >= 1.0f ? (p + 0.5f) - 1.0f : p + 0.5f;
        tapA[j] = delays[j] + (q - 0.5f) * window[j];
        tapB[j] = delays[j] + (p - 0.5f) * window[j];
    }

    // The weight of tap B, in place of the phase; the taps' reads in place of their positions.
    for (std::size_t j = 0; j < (std::size_t)n; ++j)
        phases[j] = 0.5f - 0.5f * cosine (engine::twoPi * phases[j]);

    line.readRun (tapA.data(), n, tapA.data());
    line.readRun (tapB.data(), n, tapB.data());

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
        out[j] = tapA[j] * (1.0f - phases[j]) + tapB[j] * phases[j];
}
