#pragma once

// Linear parameter ramp with the arithmetic of JUCE's SmoothedValue<float, Linear>, so the chain
// needs no JUCE: a new target restarts the ramp from the current value and reaches it in exactly the
// ramp's number of steps. A target within a float epsilon of the current one is ignored.
class LinearSmoother
{
public:
    // Ramp length floor (sampleRate * seconds) steps; value and target stay where they are.
    void reset (double sampleRate, double rampSeconds) noexcept;

    void setCurrentAndTargetValue (float value) noexcept
    {
        target = current = value;
        countdown = 0;
    }

    void setTargetValue (float value) noexcept;

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        if (--countdown > 0)
            current += step;
        else
            current = target;

        return current;
    }

    bool isGliding() const noexcept { return countdown > 0; }
    float getTarget() const noexcept { return target; }

    // The next numSamples values, as numSamples calls of getNextValue would give them. Returns true
    // when they are all the target (no ramp was running).
    bool fill (float* dest, int numSamples) noexcept;

private:
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};
