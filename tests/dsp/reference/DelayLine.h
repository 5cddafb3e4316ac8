#pragma once

#include <cstddef>
#include <vector>

namespace reference
{
// The plain delay line: a power-of-two ring of floats with the cubic fractional read, one sample at
// a time. push and read need a rebuild first: a new line has no ring.
class DelayLine
{
public:
    // Sizes the ring for sampleRate * seconds (see engine::lineSizeFor) and clears it.
    void rebuild (double sampleRate, double seconds);

    void push (float x) noexcept
    {
        buffer[(std::size_t)writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // The signal d samples behind the newest pushed sample (d = 0 is the newest), d clamped to
    // [2, size - 5] so every fetch stays inside the ring.
    float read (float d) const noexcept;

    int size() const noexcept { return (int)buffer.size(); }

private:
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;
};
} // namespace reference
