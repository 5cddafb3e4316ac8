#pragma once

#include <cstdint>
#include <vector>

// Test signals for the tests and the benchmarks, without JUCE. Every one is fixed by its arguments
// and the same on every platform.

// Uniform noise from a 48-bit linear congruential generator (the constants of drand48).
class NoiseSource
{
public:
    explicit NoiseSource (std::int64_t start) noexcept : state (start) {}

    // In [0, 1).
    float nextFloat() noexcept;

    // In [-1, 1).
    float nextSigned() noexcept { return 2.0f * nextFloat() - 1.0f; }

private:
    std::int64_t state;
};

// A voice-like signal: a gliding harmonic tone (180 Hz, +/- 40 Hz at 0.7 Hz, 13 Hz higher for each
// variant) under a 2.3 Hz swell, with a little breath noise. Peaks near 0.85 x level.
std::vector<float> makeVoiceSignal (int numSamples, double sampleRate, float level = 0.5f, int variant = 0);

// Full-scale uniform noise in [-level, level); each variant is another stream.
std::vector<float> makeNoise (int numSamples, float level = 1.0f, int variant = 0);

// A steady sine, computed in double precision.
std::vector<float> makeSine (int numSamples, double sampleRate, double frequency, float level = 1.0f,
                             double phase = 0.0);
