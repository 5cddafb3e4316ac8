#pragma once

#include "DelayLine.h"
#include "ScopeFrame.h"

#include <array>
#include <vector>

// Short early-reflection ambience: six taps per side with alternating signs,
// two Schroeder allpasses per side for diffusion and a 6 kHz one-pole low-pass.
class EarlyReflections
{
public:
    // Sizes and clears the line and the allpass buffers for the sample rate.
    void rebuild (double sampleRate);

    // Pushes one feed sample and returns the left and right ambience.
    ScopeFrame process (float feed) noexcept;

private:
    static constexpr int numTaps = 6;

    struct Allpass
    {
        std::vector<float> buffer;
        int index = 0;
        float gain = 0.5f;

        float process (float v) noexcept;
    };

    DelayLine line;
    std::array<float, numTaps> tapTimeLeft{}, tapTimeRight{};
    std::array<Allpass, 4> allpass; // left 1, left 2, right 1, right 2
    float lowpassCoeff = 0.0f;
    float lowpassLeft = 0.0f, lowpassRight = 0.0f;
};
