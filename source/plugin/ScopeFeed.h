#pragma once

#include "dsp/ScopeFrame.h"

#include <juce_core/juce_core.h>

#include <array>

// The stereo field's feed: one output frame of every `decimation` samples goes into a
// single-producer single-consumer ring for the editor. A frame that finds the ring full is dropped;
// nothing in the ring is overwritten.
class ScopeFeed
{
public:
    static constexpr int capacity = 4096;
    static constexpr int decimation = 4;
    static constexpr int readMax = 512;

    // Empties the ring and restarts the count: the first frame is then the fourth sample. Not while
    // either side is running.
    void reset() noexcept;

    // Audio thread only: counts n output samples and keeps every fourth.
    void write (const float* left, const float* right, int n) noexcept;

    // Message thread only: copies up to readMax pending frames, oldest first, into dest and frees
    // them; returns how many.
    int read (ScopeFrame* dest) noexcept;

private:
    juce::AbstractFifo fifo{capacity};
    std::array<ScopeFrame, capacity> frames{};
    int counter = 0;
};
