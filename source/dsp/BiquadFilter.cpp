/*
 * Works out low-pass and high-pass coefficients, and runs two independent filters in lockstep. A
 * design replaces coefficients only, while processPair advances only the states, so the two can
 * alternate between runs.
 */
#include "BiquadFilter.h"

#include "Lanes4.h"

#include <algorithm>
#include <cmath>

void BiquadFilter::design (double sampleRate, double frequency, double q, Kind kind) noexcept
{
    // max first: a NaN frequency ends up at 1 Hz instead of poisoning the state.
    const auto f = std::min (std::max (1.0, frequency), 0.45 * sampleRate);

    // At 48000 Hz the cap is 21600 Hz, which keeps w0 at or below 0.9 pi, where the sine is still
    // positive.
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

    // b1 is -2 * b0 in the high-pass, which cancels DC, and 2 * b0 in the low-pass, which cancels
    // half the sample rate.
    b2 = b0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
}

void BiquadFilter::processPair (BiquadFilter& a, float* x, BiquadFilter& b, float* y, int n) noexcept
{
#if ZIREL_SSE2
    // Lane 0 is a, lane 1 is b: the same operations as runStep, in the same order.
    const auto both = [&] (double BiquadFilter::*field) { return _mm_set_pd (b.*field, a.*field); };
    const auto b0 = both (&BiquadFilter::b0), b1 = both (&BiquadFilter::b1), b2 = both (&BiquadFilter::b2);
    const auto a1 = both (&BiquadFilter::a1), a2 = both (&BiquadFilter::a2);
    auto s1 = both (&BiquadFilter::s1), s2 = both (&BiquadFilter::s2);

    for (int j = 0; j < n; ++j)
    {
        const auto in = _mm_set_pd ((double)y[j], (double)x[j]);
        const auto out = _mm_add_pd (_mm_mul_pd (b0, in), s1);
        // s1 takes the old s2, so it must be updated first.
        s1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b1, in), s2), _mm_mul_pd (a1, out));
        s2 = _mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, out));
        x[j] = (float)_mm_cvtsd_f64 (out);
        y[j] = (float)_mm_cvtsd_f64 (_mm_unpackhi_pd (out, out));
    }

    // The states lived in registers during the loop, so a and b must be different filters: b's
    // stores would overwrite a's.
    _mm_storel_pd (&a.s1, s1);
    _mm_storeh_pd (&b.s1, s1);
    _mm_storel_pd (&a.s2, s2);
    _mm_storeh_pd (&b.s2, s2);
#else
    for (int j = 0; j < n; ++j)
    {
        x[j] = (float)a.runStep ((double)x[j]);
        y[j] = (float)b.runStep ((double)y[j]);
    }
#endif
}
