#include "CpuFeatures.h"

namespace
{
#if ZIREL_WIDE_LANES
// Runs among the constructors, so the CPU is read first.
const bool avx2AndFma =
    (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"));
#else
const bool avx2AndFma = false;
#endif
} // namespace

bool cpuFeatures::hasAvx2AndFma() noexcept
{
    return avx2AndFma;
}
