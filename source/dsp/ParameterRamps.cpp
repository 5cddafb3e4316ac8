#include "ParameterRamps.h"

void ParameterRamps::prepare (double newSampleRate, const DoublerSettings& settings) noexcept
{
    sampleRate = newSampleRate;
    const auto targets = settings.rampTargets (sampleRate);

    for (std::size_t r = 0; r < engine::numRamps; ++r)
    {
        ramps[r].reset (sampleRate, engine::rampSeconds[r]);
        ramps[r].setCurrentAndTargetValue (targets[r]);
    }
}

void ParameterRamps::setTargets (const DoublerSettings& settings) noexcept
{
    const auto targets = settings.rampTargets (sampleRate);
    for (std::size_t r = 0; r < engine::numRamps; ++r)
        ramps[r].setTargetValue (targets[r]);
}

std::array<float, engine::numRamps> ParameterRamps::next() noexcept
{
    std::array<float, engine::numRamps> values;
    for (std::size_t r = 0; r < engine::numRamps; ++r)
        values[r] = ramps[r].getNextValue();
    return values;
}
