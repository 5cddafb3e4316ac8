#include "PhaseSines.h"

#include "CpuFeatures.h"
#include "Lanes4.h"

#include <cmath>

#if ZIREL_WIDE_LANES
#include <immintrin.h>

namespace
{
// glibc's sinf works in double precision: the phase less the nearest multiple n of pi / 2, then the
// sine polynomial for even n and the cosine polynomial for odd n, negated when n & 2. These are its
// constants; the same steps in double precision give the same float (an operation fused or not
// moves the double by a unit in its last place, 2^29 times finer than the float's). Below pi / 4
// glibc skips the reduction, which here subtracts 0 * pi / 2 and leaves the phase as it is.
constexpr double twoOverPi = 0x1.45f306dc9c883p-1, halfPi = 0x1.921fb54442d18p0;
constexpr double s1 = -0x1.555545995a603p-3, s2 = 0x1.1107605230bc4p-7, s3 = -0x1.994eb3774cf24p-13;
constexpr double c0 = 0x1p0, c1 = -0x1.ffffffd0c621cp-2, c2 = 0x1.55553e1068f19p-5,
                 c3 = -0x1.6c087e89a359dp-10, c4 = 0x1.99343027bf8c3p-16;

// Added to a double below 2^51 it rounds it to a whole number, which then sits in the low bits.
constexpr double toWhole = 0x1.8p52;

// A run's phases move slowly, so the lanes of a register nearly always share n's parity and need
// one polynomial only; the branch is taken the same way for long stretches.
inline __m128d sines (__m128d x) noexcept
{
    const auto c = [] (double v) { return _mm_set1_pd (v); };
    const auto shifted = _mm_add_pd (_mm_mul_pd (x, c (twoOverPi)), c (toWhole));
    const auto n = _mm_castpd_si128 (shifted);
    const auto y = _mm_sub_pd (x, _mm_mul_pd (_mm_sub_pd (shifted, c (toWhole)), c (halfPi)));
    const auto y2 = _mm_mul_pd (y, y);

    const auto sine = [&]
    {
        const auto y3 = _mm_mul_pd (y, y2);
        const auto high = _mm_add_pd (c (s2), _mm_mul_pd (y2, c (s3)));
        const auto low = _mm_add_pd (y, _mm_mul_pd (y3, c (s1)));
        return _mm_add_pd (low, _mm_mul_pd (_mm_mul_pd (y3, y2), high));
    };
    const auto cosine = [&]
    {
        const auto y4 = _mm_mul_pd (y2, y2);
        const auto high = _mm_add_pd (c (c3), _mm_mul_pd (y2, c (c4)));
        const auto low = _mm_add_pd (_mm_add_pd (c (c0), _mm_mul_pd (y2, c (c1))), _mm_mul_pd (y4, c (c2)));
        return _mm_add_pd (low, _mm_mul_pd (_mm_mul_pd (y4, y2), high));
    };

    const auto oddLanes =
        _mm_castsi128_pd (_mm_sub_epi64 (_mm_setzero_si128(), _mm_and_si128 (n, _mm_set1_epi64x (1))));
    const auto odd = _mm_movemask_pd (oddLanes);
    auto v = odd == 0 ? sine() : cosine();
    if (odd == 1 || odd == 2)
        v = _mm_or_pd (_mm_and_pd (oddLanes, v), _mm_andnot_pd (oddLanes, sine()));

    const auto negate = _mm_slli_epi64 (_mm_srli_epi64 (n, 1), 63);
    return _mm_xor_pd (v, _mm_castsi128_pd (negate));
}

// The same steps four lanes wide, fused.

ZIREL_TARGET_AVX2_FMA inline __m256d wideSine (__m256d y, __m256d y2) noexcept
{
    const auto y3 = _mm256_mul_pd (y, y2);
    const auto high = _mm256_fmadd_pd (y2, _mm256_set1_pd (s3), _mm256_set1_pd (s2));
    const auto low = _mm256_fmadd_pd (y3, _mm256_set1_pd (s1), y);
    return _mm256_fmadd_pd (_mm256_mul_pd (y3, y2), high, low);
}

ZIREL_TARGET_AVX2_FMA inline __m256d wideCosine (__m256d y2) noexcept
{
    const auto y4 = _mm256_mul_pd (y2, y2);
    const auto high = _mm256_fmadd_pd (y2, _mm256_set1_pd (c4), _mm256_set1_pd (c3));
    const auto low = _mm256_fmadd_pd (y4, _mm256_set1_pd (c2),
                                      _mm256_fmadd_pd (y2, _mm256_set1_pd (c1), _mm256_set1_pd (c0)));
    return _mm256_fmadd_pd (_mm256_mul_pd (y4, y2), high, low);
}

ZIREL_TARGET_AVX2_FMA inline __m256d sines (__m256d x) noexcept
{
    const auto shifted = _mm256_fmadd_pd (x, _mm256_set1_pd (twoOverPi), _mm256_set1_pd (toWhole));
    const auto n = _mm256_castpd_si256 (shifted);
    const auto y =
        _mm256_fnmadd_pd (_mm256_sub_pd (shifted, _mm256_set1_pd (toWhole)), _mm256_set1_pd (halfPi), x);
    const auto y2 = _mm256_mul_pd (y, y);

    const auto oddLanes = _mm256_castsi256_pd (_mm256_slli_epi64 (n, 63));
    const auto odd = _mm256_movemask_pd (oddLanes);
    auto v = odd == 0 ? wideSine (y, y2) : wideCosine (y2);
    if (odd != 0 && odd != 15)
        v = _mm256_blendv_pd (wideSine (y, y2), v, oddLanes);

    const auto negate = _mm256_slli_epi64 (_mm256_srli_epi64 (n, 1), 63);
    return _mm256_xor_pd (v, _mm256_castsi256_pd (negate));
}

} // namespace

ZIREL_TARGET_AVX2_FMA void phaseSines::inPlaceWide (float* x, int count) noexcept
{
    for (int j = 0; j < count; j += 4)
        _mm_storeu_ps (x + j, _mm256_cvtpd_ps (sines (_mm256_cvtps_pd (_mm_loadu_ps (x + j)))));
}

void phaseSines::inPlaceBaseline (float* x, int count) noexcept
{
    for (int j = 0; j < count; j += 4)
    {
        const auto phases = _mm_loadu_ps (x + j);
        const auto low = _mm_cvtpd_ps (sines (_mm_cvtps_pd (phases)));
        const auto high = _mm_cvtpd_ps (sines (_mm_cvtps_pd (_mm_movehl_ps (phases, phases))));
        _mm_storeu_ps (x + j, _mm_movelh_ps (low, high));
    }
}

void phaseSines::inPlace (float* x, int count) noexcept
{
    if (cpuFeatures::hasAvx2AndFma())
        inPlaceWide (x, count);
    else
        inPlaceBaseline (x, count);
}
#else
void phaseSines::inPlaceBaseline (float* x, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        x[j] = std::sin (x[j]);
}

void phaseSines::inPlaceWide (float* x, int count) noexcept
{
    inPlaceBaseline (x, count);
}

void phaseSines::inPlace (float* x, int count) noexcept
{
    inPlaceBaseline (x, count);
}
#endif
