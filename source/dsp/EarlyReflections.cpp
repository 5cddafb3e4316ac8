#include "EarlyReflections.h"

#include <cmath>

namespace
{
constexpr float tapSecondsLeft[] = {0.0053f, 0.0097f, 0.0149f, 0.0211f, 0.0287f, 0.0373f};
constexpr float tapGainLeft[] = {0.55f, -0.42f, 0.34f, -0.26f, 0.2f, -0.15f};
constexpr float tapSecondsRight[] = {0.0069f, 0.0113f, 0.0177f, 0.0243f, 0.0329f, 0.0419f};
constexpr float tapGainRight[] = {-0.5f, 0.4f, -0.31f, 0.24f, -0.18f, 0.13f};
constexpr float allpassSeconds[] = {0.0047f, 0.0023f, 0.0053f, 0.0029f};
} // namespace

float EarlyReflections::Allpass::process (float v) noexcept
{
    const auto d = buffer[(std::size_t)index];
    const auto w = gain * d + v;
    buffer[(std::size_t)index] = w;

    if (++index == (int)buffer.size())
        index = 0;

    return d - gain * w;
}

void EarlyReflections::rebuild (double sampleRate)
{
    const auto rate = (float)sampleRate;

    line.rebuild (sampleRate, 0.08);

    for (int j = 0; j < numTaps; ++j)
    {
        tapTimeLeft[(std::size_t)j] = rate * tapSecondsLeft[j];
        tapTimeRight[(std::size_t)j] = rate * tapSecondsRight[j];
    }

    for (std::size_t j = 0; j < allpass.size(); ++j)
    {
        const auto length = (int)(rate * allpassSeconds[j]);
        allpass[j].buffer.assign (length < 2 ? 1 : (std::size_t)length, 0.0f);
        allpass[j].index = 0;
    }

    lowpassCoeff = 1.0f - std::exp (-37699.113f / rate);
    lowpassLeft = 0.0f;
    lowpassRight = 0.0f;
}

ScopeFrame EarlyReflections::process (float feed) noexcept
{
    line.push (feed);

    auto sumL = 0.0f;
    auto sumR = 0.0f;

    for (int j = 0; j < numTaps; ++j)
    {
        sumL = line.read (tapTimeLeft[(std::size_t)j]) * tapGainLeft[j] + sumL;
        sumR = line.read (tapTimeRight[(std::size_t)j]) * tapGainRight[j] + sumR;
    }

    const auto yL = allpass[1].process (allpass[0].process (sumL));
    const auto yR = allpass[3].process (allpass[2].process (sumR));

    lowpassLeft = (yL - lowpassLeft) * lowpassCoeff + lowpassLeft;
    lowpassRight = (yR - lowpassRight) * lowpassCoeff + lowpassRight;

    return {lowpassLeft, lowpassRight};
}
