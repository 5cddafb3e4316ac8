#include "plugin/ScopeFeed.h"

void ScopeFeed::reset() noexcept
{
    fifo.reset();
    counter = 0;
}

void ScopeFeed::write (const float* left, const float* right, int n) noexcept
{
    // The next kept sample is the one that brings the count to a multiple of the decimation.
    for (int i = decimation - 1 - counter % decimation; i < n; i += decimation)
    {
        if (fifo.getFreeSpace() > 0)
        {
            const auto scope = fifo.write (1);
            frames[(size_t)scope.startIndex1] = {left[i], right[i]};
        }
    }

    counter = (counter + n) % decimation;
}

int ScopeFeed::read (ScopeFrame* dest) noexcept
{
    const auto scope = fifo.read (std::min (fifo.getNumReady(), readMax));

    std::copy_n (frames.begin() + scope.startIndex1, scope.blockSize1, dest);
    std::copy_n (frames.begin() + scope.startIndex2, scope.blockSize2, dest + scope.blockSize1);

    return scope.blockSize1 + scope.blockSize2;
}
