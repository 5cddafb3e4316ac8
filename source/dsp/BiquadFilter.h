#pragma once

// Second-order filter in double precision (Audio EQ Cookbook low-pass and
// high-pass, transposed direct form II). Starts as a pass-through.
class BiquadFilter
{
public:
    enum class Kind
    {
        highPass,
        lowPass
    };

    // New coefficients for frequency clamped to [1, 0.45 * sampleRate]; the state
    // is kept, so a running filter changes its cut-off without a click from a reset.
    void design (double sampleRate, double frequency, double q, Kind kind) noexcept;

    double process (double x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    // A run of float samples in place, each widened, filtered and rounded back. The sums are grouped
    // so that the next output waits on one multiply and two additions of this one instead of three
    // additions, which leaves the result within a unit in the double's last place of process's.
    void process (float* x, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
            x[j] = (float)runStep ((double)x[j]);
    }

    // Two filters side by side over runs of their own, each rounding as process (float*, int) does;
    // the two lanes of one SSE2 register where the target has it.
    static void processPair (BiquadFilter& a, float* x, BiquadFilter& b, float* y, int n) noexcept;

    // Clears the state only; the coefficients stay.
    void reset() noexcept { s1 = s2 = 0.0; }

    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };

    Coefficients getCoefficients() const noexcept { return {b0, b1, b2, a1, a2}; }

private:
    double runStep (double x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = (b1 * x + s2) - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    }

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
};
