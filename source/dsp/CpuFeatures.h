#pragma once

// What the CPU offers beyond x86-64's baseline (SSE2), settled when the library loads so the audio
// thread only reads it. Kernels that use more keep an SSE2 form for CPUs without it.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(ZIREL_PLAIN_LANES) &&                                 \
    (defined(__GNUC__) || defined(__clang__))
#define ZIREL_WIDE_LANES 1
// Functions built for those CPUs. The one without FMA keeps every product and sum rounded on its
// own, lane for lane as the SSE2 and scalar forms round them.
#define ZIREL_TARGET_AVX __attribute__ ((target ("avx")))
#define ZIREL_TARGET_AVX2_FMA __attribute__ ((target ("avx2,fma")))
#else
#define ZIREL_WIDE_LANES 0
#endif

namespace cpuFeatures
{
// AVX2 and FMA (x86-64 from about 2013 on); false on other targets.
bool hasAvx2AndFma() noexcept;
} // namespace cpuFeatures
