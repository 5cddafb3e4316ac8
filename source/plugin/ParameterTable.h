/*
 * Defines the parameters as compile-time data: their ids, ranges, defaults and order. The
 * processor builds its layout by walking the table, and arrays of raw values use the same order,
 * so ParameterIndex and the table rows must be changed together.
 */
#pragma once

#include <array>
#include <cstddef>

// The plug-in's parameters, declared once. Identifiers are persistent: host automation and saved
// states refer to them, so they never change.
namespace ParameterIds
{
// A saved state is matched by these strings. If one were renamed, older states would no longer
// name that parameter, and loading them would leave it at its current value.
inline constexpr const char* detune = "detune";
inline constexpr const char* delay = "delay";
inline constexpr const char* offset = "offset";
inline constexpr const char* spread = "spread";
inline constexpr const char* mix = "mix";
inline constexpr const char* lowCut = "lowCut";
inline constexpr const char* highCut = "highCut";
inline constexpr const char* space = "space";
inline constexpr const char* mode = "mode";
inline constexpr const char* monoCheck = "monoCheck";
inline constexpr const char* outputTrim = "outputTrim";
inline constexpr const char* bypass = "bypass";
} // namespace ParameterIds

enum class ParameterKind
{
    continuous,
    choice,
    toggle
};

// Ranges and defaults are in plain units, not the 0 to 1 scale that hosts use. Only continuous
// entries pass their range, step, skew and label on to JUCE.
struct ParameterEntry
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float minimum;
    float maximum;
    float step;
    // An exponent on the normalised position: below 1 it gives the low end more travel. Low Cut
    // runs from 20 to 600 with skew 0.5, so the halfway point is 20 + 580 * 0.5^2 = 165 Hz.
    float skew;
    float defaultValue;
    const char* label;
};

// Index of each parameter in the table (layout order, which is also the order hosts list them).
enum ParameterIndex : std::size_t
{
    detuneIndex,
    delayIndex,
    offsetIndex,
    spreadIndex,
    mixIndex,
    lowCutIndex,
    highCutIndex,
    spaceIndex,
    modeIndex,
    monoCheckIndex,
    outputTrimIndex,
    bypassIndex,
    // Equals the number of entries above because it comes last, so new parameters must be inserted
    // before it.
    numParameters
};

// The position is the raw value, so 0 is Static and 1 is Drift. Reordering the names would change
// the meaning of saved states.
inline constexpr std::array<const char*, 2> modeChoices{"Static", "Drift"};

// Rows must follow ParameterIndex. A row too few would still compile and leave a last entry with a
// null id.
inline constexpr std::array<ParameterEntry, numParameters> parameterTable{{
    {ParameterIds::detune, "Detune", ParameterKind::continuous, 0.0f, 50.0f, 0.1f, 0.7f, 10.0f, "cents"},
    {ParameterIds::delay, "Delay", ParameterKind::continuous, 3.0f, 40.0f, 0.1f, 0.6f, 14.0f, "ms"},
    {ParameterIds::offset, "Offset", ParameterKind::continuous, 0.0f, 25.0f, 0.1f, 0.7f, 4.0f, "ms"},
    {ParameterIds::spread, "Spread", ParameterKind::continuous, 0.0f, 100.0f, 0.1f, 1.0f, 55.0f, "%"},
    {ParameterIds::mix, "Mix", ParameterKind::continuous, 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%"},
    {ParameterIds::lowCut, "Low Cut", ParameterKind::continuous, 20.0f, 600.0f, 1.0f, 0.5f, 150.0f, "Hz"},
    {ParameterIds::highCut, "High Cut", ParameterKind::continuous, 2000.0f, 20000.0f, 1.0f, 0.4f, 10000.0f,
     "Hz"},
    {ParameterIds::space, "Space", ParameterKind::continuous, 0.0f, 100.0f, 0.1f, 1.0f, 20.0f, "%"},
    {ParameterIds::mode, "Mode", ParameterKind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, ""},
    {ParameterIds::monoCheck, "Mono Check", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, ""},
    {ParameterIds::outputTrim, "Output", ParameterKind::continuous, -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB"},
    {ParameterIds::bypass, "Bypass", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, ""},
}};

// Every parameter's default raw value, in table order.
inline constexpr std::array<float, numParameters> defaultRawValues()
{
    std::array<float, numParameters> values{};
    for (std::size_t i = 0; i < numParameters; ++i)
        values[i] = parameterTable[i].defaultValue;
    return values;
}
