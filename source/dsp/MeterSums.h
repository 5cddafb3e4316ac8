#pragma once

// What the meters are computed from, summed over the output as it is written: the largest sample of
// the block and the running averages of L * R, L * L and R * R (one-pole, 0.3 s time constant, in
// double precision).
class MeterSums
{
public:
    struct Averages
    {
        double lr = 0.0, ll = 0.0, rr = 0.0;
    };

    // Averages back to 0, their coefficient for this rate.
    void reset (double sampleRate) noexcept;

    void add (const float* left, const float* right, int n) noexcept;

    // The largest |sample| since the last call, 0 when there was none.
    float takePeak() noexcept
    {
        const auto p = peak;
        peak = 0.0f;
        return p;
    }

    const Averages& getAverages() const noexcept { return averages; }

private:
    double alpha = 0.0;
    Averages averages;
    float peak = 0.0f;
};
