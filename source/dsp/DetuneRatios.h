#pragma once

#include <cstdint>

// Playback ratios of the flat and the sharp copy for a detune in cents,
// exp2 (-cents / 1200) and exp2 (cents / 1200). The detune is smoothed and
// mostly constant, so the ratios are recomputed only when its bit pattern
// changes; the result is the same as computing them every sample.
class DetuneRatios
{
public:
    DetuneRatios() noexcept;

    void setCents (float cents) noexcept;

    float down() const noexcept { return ratioDown; }
    float up() const noexcept { return ratioUp; }

private:
    void compute (float cents) noexcept;

    std::uint32_t centsBits = 0;
    float ratioDown = 1.0f, ratioUp = 1.0f;
};
