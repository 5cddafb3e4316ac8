#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>

void BiquadFilter::design (double sampleRate, double frequency, double q, Kind kind) noexcept
{
    // max first: a NaN frequency ends up at 1 Hz instead of poisoning the state.
    const auto f = std::min (std::max (1.0, frequency), 0.45 * sampleRate);

    const auto w0 = f * 6.283185307179586 / sampleRate;
    const auto cw = std::cos (w0);
    const auto sw = std::sin (w0);
    const auto alpha = sw / (2.0 * q);
    const auto a0 = 1.0 + alpha;

    if (kind == Kind::highPass)
    {
        b0 = (1.0 + cw) * 0.5 / a0;
        b1 = -(1.0 + cw) / a0;
    }
    else
    {
        b0 = (1.0 - cw) * 0.5 / a0;
        b1 = (1.0 - cw) / a0;
    }

    b2 = b0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
}
