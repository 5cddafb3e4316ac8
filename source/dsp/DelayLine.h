#pragma once

#include <cstddef>
#include <vector>

// Power-of-two ring of floats with a four-point cubic fractional read.
// push and read need a rebuild first: a new line has no ring.
class DelayLine
{
public:
    // Sizes the ring for at least sampleRate * seconds + 16 slots and clears it.
    // The only place that allocates.
    void rebuild (double sampleRate, double seconds);

    void push (float x) noexcept
    {
        buffer[(std::size_t)writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // The signal d samples behind the newest pushed sample (d = 0 is the newest).
    // d is clamped to [2, size - 5] so every fetch stays inside the ring.
    float read (float d) const noexcept;

    int size() const noexcept { return (int)buffer.size(); }

private:
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;
};
