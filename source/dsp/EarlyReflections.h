#pragma once

#include "DelayLine.h"

#include <array>
#include <vector>

// Short early-reflection ambience: six taps a side with alternating signs, two Schroeder allpasses a
// side for diffusion and a 6 kHz one-pole low-pass, worked in runs of up to DelayLine::maxRun.
class EarlyReflections
{
public:
    // Sizes and clears the line and the allpass buffers for the sample rate: the only place that
    // allocates.
    void rebuild (double sampleRate);

    // Pushes n feed samples and writes the left and right ambience of each.
    void process (const float* feed, int n, float* left, float* right) noexcept;

private:
    struct Allpass
    {
        std::vector<float> buffer;
        int index = 0;

        void process (float* x, int n) noexcept;
    };

    DelayLine line;
    DelayLine::Taps tapTimeLeft{}, tapTimeRight{};
    std::array<Allpass, 4> allpass; // left 1, left 2, right 1, right 2
    float lowPassCoeff = 0.0f, lowPassLeft = 0.0f, lowPassRight = 0.0f;
};
