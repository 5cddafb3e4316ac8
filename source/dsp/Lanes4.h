#pragma once

#include <algorithm>
#include <cstring>

// ZIREL_PLAIN_LANES builds the plain form on any target, to check it against the SSE2 one.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(ZIREL_PLAIN_LANES)
#include <emmintrin.h>
#define ZIREL_SSE2 1
#else
#define ZIREL_SSE2 0
#endif

inline float wrapDown (float x, float limit) noexcept
{
    return x >= limit ? x - limit : x;
}

// Four floats worked on at once: one SSE2 register where the target has it, four plain floats
// elsewhere. Both forms do the same single-precision operations lane by lane, so a formula written
// over this type gives, lane for lane, what it gives over float.
struct Lanes4
{
    struct Whole
    {
        int lane[4];
        bool allEqual;
    };

#if ZIREL_SSE2
    __m128 v;

    Lanes4 (__m128 x) noexcept : v (x) {}
    explicit Lanes4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    static Lanes4 load (const float* p) noexcept
    {
        return _mm_loadu_ps (p);
    }
    void store (float* p) const noexcept
    {
        _mm_storeu_ps (p, v);
    }

    friend Lanes4 operator+ (Lanes4 a, Lanes4 b) noexcept
    {
        return _mm_add_ps (a.v, b.v);
    }
    friend Lanes4 operator- (Lanes4 a, Lanes4 b) noexcept
    {
        return _mm_sub_ps (a.v, b.v);
    }
    friend Lanes4 operator* (Lanes4 a, Lanes4 b) noexcept
    {
        return _mm_mul_ps (a.v, b.v);
    }

    // x - limit in the lanes where x >= limit, x itself elsewhere (x - 0 is x, bit for bit).
    friend Lanes4 wrapDown (Lanes4 x, Lanes4 limit) noexcept
    {
        return _mm_sub_ps (x.v, _mm_and_ps (_mm_cmpge_ps (x.v, limit.v), limit.v));
    }

    // std::min (a, b) and std::max (a, b) lane by lane, NaN handling included.
    friend Lanes4 minOf (Lanes4 a, Lanes4 b) noexcept
    {
        return _mm_min_ps (b.v, a.v);
    }
    friend Lanes4 maxOf (Lanes4 a, Lanes4 b) noexcept
    {
        return _mm_max_ps (b.v, a.v);
    }

    // Each lane's whole part (truncated toward zero) and the rest, which it returns.
    Lanes4 split (Whole& whole) const noexcept
    {
        const auto w = _mm_cvttps_epi32 (v);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (whole.lane), w);
        whole.allEqual = _mm_movemask_epi8 (_mm_cmpeq_epi32 (w, _mm_shuffle_epi32 (w, 0))) == 0xffff;
        return _mm_sub_ps (v, _mm_cvtepi32_ps (w));
    }

    // Lane k of row r is rows[k][r]: four reads of four consecutive floats, turned into four rows.
    static void transposed (const float* const (&rows)[4], Lanes4 (&out)[4]) noexcept
    {
        auto r0 = _mm_loadu_ps (rows[0]);
        auto r1 = _mm_loadu_ps (rows[1]);
        auto r2 = _mm_loadu_ps (rows[2]);
        auto r3 = _mm_loadu_ps (rows[3]);
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        out[0] = r0;
        out[1] = r1;
        out[2] = r2;
        out[3] = r3;
    }
#else
    float v[4];

    explicit Lanes4 (float x) noexcept : v{x, x, x, x} {}
    static Lanes4 load (const float* p) noexcept
    {
        return make ([p] (int k) { return p[k]; });
    }
    void store (float* p) const noexcept
    {
        std::copy (v, v + 4, p);
    }

    friend Lanes4 operator+ (Lanes4 a, Lanes4 b) noexcept
    {
        return make ([&] (int k) { return a.v[k] + b.v[k]; });
    }
    friend Lanes4 operator- (Lanes4 a, Lanes4 b) noexcept
    {
        return make ([&] (int k) { return a.v[k] - b.v[k]; });
    }
    friend Lanes4 operator* (Lanes4 a, Lanes4 b) noexcept
    {
        return make ([&] (int k) { return a.v[k] * b.v[k]; });
    }
    friend Lanes4 wrapDown (Lanes4 x, Lanes4 limit) noexcept
    {
        return make ([&] (int k) { return wrapDown (x.v[k], limit.v[k]); });
    }
    friend Lanes4 minOf (Lanes4 a, Lanes4 b) noexcept
    {
        return make ([&] (int k) { return std::min (a.v[k], b.v[k]); });
    }
    friend Lanes4 maxOf (Lanes4 a, Lanes4 b) noexcept
    {
        return make ([&] (int k) { return std::max (a.v[k], b.v[k]); });
    }

    Lanes4 split (Whole& whole) const noexcept
    {
        const auto rest = make (
            [&] (int k)
            {
                whole.lane[k] = (int)v[k];
                return v[k] - (float)whole.lane[k];
            });
        whole.allEqual = std::all_of (whole.lane, whole.lane + 4, [&] (int w) { return w == whole.lane[0]; });
        return rest;
    }

    static void transposed (const float* const (&rows)[4], Lanes4 (&out)[4]) noexcept
    {
        for (int r = 0; r < 4; ++r)
            out[r] = make ([&] (int k) { return rows[k][r]; });
    }

    // Lane k is lane (k).
    template <typename Lane>
    static Lanes4 make (Lane lane) noexcept
    {
        Lanes4 result;
        for (int k = 0; k < 4; ++k)
            result.v[k] = lane (k);
        return result;
    }
#endif
    Lanes4() noexcept = default;
};

inline float minOf (float a, float b) noexcept
{
    return std::min (a, b);
}

inline float maxOf (float a, float b) noexcept
{
    return std::max (a, b);
}
