#pragma once

#include "DelayLine.h"
#include "dsp/EngineConstants.h"
#include "dsp/ScopeFrame.h"

#include <array>
#include <vector>

namespace reference
{
// The plain early reflections, one sample at a time: six taps a side with alternating signs, two
// Schroeder allpasses a side and a 6 kHz one-pole low-pass.
class EarlyReflections
{
public:
    // Sizes and clears the line and the allpass buffers for the sample rate.
    void rebuild (double sampleRate);

    // Pushes one feed sample and returns the left and right ambience.
    ScopeFrame process (float feed) noexcept;

private:
    struct Allpass
    {
        std::vector<float> buffer;
        int index = 0;

        float process (float v) noexcept;
    };

    DelayLine line;
    std::array<float, engine::numTaps> tapTimeLeft{}, tapTimeRight{};
    std::array<Allpass, 4> allpass; // left 1, left 2, right 1, right 2
    float lowpassCoeff = 0.0f;
    float lowpassLeft = 0.0f, lowpassRight = 0.0f;
};
} // namespace reference
