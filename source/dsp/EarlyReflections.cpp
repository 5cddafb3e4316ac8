#include "EarlyReflections.h"

#include <algorithm>
#include <cmath>

void EarlyReflections::Allpass::process (float* x, int n) noexcept
{
    // A run of at most the buffer's length reads every slot before it is written again.
    const auto length = (int)buffer.size();

    for (int done = 0; done < n;)
    {
        const auto run = std::min (n - done, length - index);
        // The buffer and the run never overlap, which lets the compiler work several samples at once.
        float* __restrict b = buffer.data() + index;
        float* __restrict v = x + done;

        for (int k = 0; k < run; ++k)
        {
            const auto d = b[k];
            const auto w = engine::allpassGain * d + v[k];
            b[k] = w;
            v[k] = d - engine::allpassGain * w;
        }

        index += run;
        if (index == length)
            index = 0;
        done += run;
    }
}

void EarlyReflections::rebuild (double sampleRate)
{
    const auto rate = (float)sampleRate;

    line.rebuild (sampleRate, engine::reflectionLineSeconds);
    tapTimeLeft = engine::tapDelays (rate, engine::tapsLeft);
    tapTimeRight = engine::tapDelays (rate, engine::tapsRight);

    for (std::size_t k = 0; k < allpass.size(); ++k)
    {
        allpass[k].buffer.assign ((std::size_t)engine::allpassLength (rate, engine::allpassSeconds[k]), 0.0f);
        allpass[k].index = 0;
    }

    lowPassCoeff = engine::ambienceLowPassCoeff (rate);
    lowPassLeft = lowPassRight = 0.0f;
}

void EarlyReflections::process (const float* feed, int n, float* left, float* right) noexcept
{
    line.push (feed, n);
    line.readTaps (tapTimeLeft, engine::tapsLeft.gains, n, left);
    line.readTaps (tapTimeRight, engine::tapsRight.gains, n, right);

    allpass[0].process (left, n);
    allpass[1].process (left, n);
    allpass[2].process (right, n);
    allpass[3].process (right, n);

    // l (1 - c) + x c rather than (x - l) c + l: each sample waits on one multiply and one addition
    // of the last instead of three operations, within a few units in the last place of the other.
    const auto coeff = lowPassCoeff, keep = 1.0f - lowPassCoeff;
    auto l = lowPassLeft, r = lowPassRight;
    for (int j = 0; j < n; ++j)
    {
        l = l * keep + left[j] * coeff;
        r = r * keep + right[j] * coeff;
        left[j] = l;
        right[j] = r;
    }
    lowPassLeft = l;
    lowPassRight = r;
}
