/*
 * Steps all parameter ramps together, by chunk or by single value, and leaves a chunk alone while
 * it already holds the target.
 */
#include "ParameterRamps.h"

#include "FloatBits.h"

void ParameterRamps::prepare (double newSampleRate, const DoublerSettings& settings) noexcept
{
    sampleRate = newSampleRate;
    const auto targets = settings.rampTargets (sampleRate);

    for (std::size_t r = 0; r < engine::numRamps; ++r)
    {
        ramps[r].reset (sampleRate, engine::rampSeconds[r]);
        ramps[r].setCurrentAndTargetValue (targets[r]);
        // No value in the chunk counts as held, so the first advance fills it.
        held[r] = 0;
        unchangedFlags[r] = false;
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

void ParameterRamps::advance (int n) noexcept
{
    for (std::size_t r = 0; r < engine::numRamps; ++r)
    {
        auto& ramp = ramps[r];
        auto& values = chunks[r];

        // Most of the time a ramp holds still, and its chunk already holds the target.
        unchangedFlags[r] =
            !ramp.isGliding() && held[r] >= n && floatBits (values[0]) == floatBits (ramp.getTarget());
        // After a held run of 64, one of 16 is skipped; after 16, one of 64 is filled again.
        // Comparing the value catches a target that jumped without a glide, as with a ramp of zero
        // steps.
        if (unchangedFlags[r])
            continue;

        // A ramp that ends inside the run gives 0, so the next advance fills the chunk once more.
        held[r] = ramp.fill (values.data(), n) ? n : 0;
    }
}
