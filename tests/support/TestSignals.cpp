/*
 * Builds repeatable signals from arithmetic alone. NoiseSource supplies the random part from a
 * fixed start value plus the variant, so equal arguments give equal samples.
 */
#include "support/TestSignals.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double pi = 3.141592653589793;
}

float NoiseSource::nextFloat() noexcept
{
    // The product is unsigned, so overflow wraps without harming the low 48 bits that the mask
    // keeps.
    state = (std::int64_t) ((((std::uint64_t)state * 0x5deece66dULL) + 11) & 0xffffffffffffULL);
    // Takes bits 16 to 47, the upper 32 of the state.
    const auto bits = (std::uint32_t) (int)(state >> 16);
    const auto x = (float)bits / ((float)std::numeric_limits<std::uint32_t>::max() + 1.0f);
    // A float holds 24 significant bits, so the largest inputs round up to exactly 1.0; they are
    // pulled just below to keep the range half open.
    return x == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : x;
}

std::vector<float> makeVoiceSignal (int numSamples, double sampleRate, float level, int variant)
{
    std::vector<float> out ((std::size_t)numSamples);
    NoiseSource breath (1234 + variant);
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        // Phase is summed in cycles, so the changing pitch bends the wave without jumps.
        phase += (180.0 + 40.0 * std::sin (2.0 * pi * 0.7 * t) + 13.0 * variant) / sampleRate;

        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin (2.0 * pi * h * phase) / h;

        // Swings between 0.2 and 1.0, so the tone never falls silent.
        const auto envelope = 0.6 + 0.4 * std::sin (2.0 * pi * 2.3 * t);
        out[(std::size_t)i] =
            level * (float)(0.45 * v * envelope) + level * 0.02f * (breath.nextFloat() - 0.5f);
    }

    return out;
}

std::vector<float> makeNoise (int numSamples, float level, int variant)
{
    std::vector<float> out ((std::size_t)numSamples);
    NoiseSource noise (17 + variant);
    for (auto& x : out)
        x = level * noise.nextSigned();
    return out;
}

std::vector<float> makeSine (int numSamples, double sampleRate, double frequency, float level, double phase)
{
    std::vector<float> out ((std::size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(std::size_t)i] = level * (float)std::sin (2.0 * pi * frequency * i / sampleRate + phase);
    return out;
}
