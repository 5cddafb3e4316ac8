#pragma once

#include <array>
#include <cmath>
#include <cstddef>

// The doubler engine's fixed numbers, declared once: the chain and the plain per-sample form the
// tests hold it against both read them from here.
namespace engine
{
inline constexpr float twoPi = 6.2831855f;
inline constexpr float quarterPi = 0.7853982f;

// The chain works in runs of at most this many samples.
inline constexpr int chunkSize = 64;

// The ten parameter ramps, in this order wherever they are listed.
enum Ramp : std::size_t
{
    detuneRamp,
    delayRamp,
    offsetRamp,
    spreadRamp,
    mixRamp,
    spaceRamp,
    trimRamp,
    monoCheckRamp,
    bypassRamp,
    driftRamp,
    numRamps
};

// Ramp lengths in seconds: 50 ms for the values, 20 ms for the two switches, 30 ms for the mode.
// They are widened from float, so 44100 Hz gives 881 and 1322 steps, not 882 and 1323.
inline constexpr std::array<float, numRamps> rampSeconds{0.05f, 0.05f, 0.05f, 0.05f, 0.05f,
                                                         0.05f, 0.05f, 0.02f, 0.02f, 0.03f};

// The low cut and the two high cuts.
inline constexpr double filterQ = 0.7071;

// The copies: the left one never nearer than this, the right one later by the offset.
inline constexpr float minimumCopyDelay = 4.0f;
inline constexpr double voiceLineSeconds = 0.2;

// No read of a voice comes nearer than this to the newest sample.
inline constexpr float readMargin = 3.0f;

// The static pitch shifter's window for a copy delay: twice the room behind the newest sample,
// at least 2 samples and at most 30 ms.
inline constexpr float maxWindowSeconds = 0.03f;

inline float windowFor (float delay, float maxWindow) noexcept
{
    const auto w = 2.0f * (delay - readMargin);
    return w < 2.0f ? 2.0f : (maxWindow < w ? maxWindow : w);
}

// The drift voices' two sines: rates in Hz, start phases in radians. The slow sine gives 65 % of the
// deviation, the fast one 35 %.
struct DriftOscillators
{
    float rate1, rate2, startPhase1, startPhase2;
};
inline constexpr DriftOscillators driftLeft{0.83f, 1.7f, 0.0f, 1.3f};
inline constexpr DriftOscillators driftRight{1.07f, 2.3f, 2.1f, 0.4f};
inline constexpr float slowShare = 0.65f, fastShare = 0.35f;

// The early reflections: six taps a side with alternating signs, the sides starting with opposite
// signs; then two allpasses a side (left 1, left 2, right 1, right 2) and a 6 kHz one-pole low-pass.
inline constexpr double reflectionLineSeconds = 0.08;
inline constexpr std::size_t numTaps = 6;

struct TapTable
{
    std::array<float, numTaps> seconds, gains;
};
inline constexpr TapTable tapsLeft{{0.0053f, 0.0097f, 0.0149f, 0.0211f, 0.0287f, 0.0373f},
                                   {0.55f, -0.42f, 0.34f, -0.26f, 0.2f, -0.15f}};
inline constexpr TapTable tapsRight{{0.0069f, 0.0113f, 0.0177f, 0.0243f, 0.0329f, 0.0419f},
                                    {-0.5f, 0.4f, -0.31f, 0.24f, -0.18f, 0.13f}};

// A side's tap delays in samples: the rate as float times the table's seconds.
inline std::array<float, numTaps> tapDelays (float sampleRate, const TapTable& taps) noexcept
{
    std::array<float, numTaps> delays;
    for (std::size_t k = 0; k < numTaps; ++k)
        delays[k] = sampleRate * taps.seconds[k];
    return delays;
}

inline constexpr std::array<float, 4> allpassSeconds{0.0047f, 0.0023f, 0.0053f, 0.0029f};
inline constexpr float allpassGain = 0.5f;

// An allpass buffer's length: the rate as float times its seconds, truncated, and 1 below 2.
inline int allpassLength (float sampleRate, float seconds) noexcept
{
    const auto length = (int)(sampleRate * seconds);
    return length < 2 ? 1 : length;
}

// The ambience's one-pole low-pass at 6 kHz (37699.113 = 2 pi x 6000).
inline float ambienceLowPassCoeff (float sampleRate) noexcept
{
    return 1.0f - std::exp (-37699.113f / sampleRate);
}

inline constexpr float ambienceGain = 0.6f; // times the space amount, outside the mix

// The meters' running averages.
inline constexpr double meterSeconds = 0.3;

// A delay line's ring for a duration: the smallest power of two, at least 16, holding 16 more slots
// than the duration's samples.
inline long long lineSizeFor (double sampleRate, double seconds) noexcept
{
    const auto need = 16 + (long long)(sampleRate * seconds);
    long long size = 16;
    while (size < need)
        size *= 2;
    return size;
}
} // namespace engine
