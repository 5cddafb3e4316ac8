#pragma once

#include "ParameterTable.h"

#include <array>

// The factory bank: the one place it is defined. The VST3 preset files, the LV2 presets and
// zirel-render's --preset are all generated from this table at build time.
struct FactoryPreset
{
    const char* name;                        // also the VST3 file name, so plain letters, digits and spaces
    const char* purpose;                     // one line for users
    std::array<float, numParameters> values; // raw values, in parameterTable order
};

// clang-format off
inline constexpr std::array<FactoryPreset, 10> factoryPresets{{
    //                                                   detune delay offset spread mix  lowCut highCut space mode mono trim bypass
    {"Tight Double", "a natural second take, close behind the voice",
                                                         {{ 6.0f,  9.0f, 3.0f, 45.0f, 40.0f, 120.0f, 12000.0f, 10.0f, 1.0f, 0.0f,  0.0f, 0.0f}}},
    {"Wide Pop Double", "a bright, wide double for lead vocals",
                                                         {{12.0f, 16.0f, 6.0f, 90.0f, 50.0f, 150.0f, 14000.0f, 15.0f, 0.0f, 0.0f, -1.0f, 0.0f}}},
    {"Tape Drift", "two slow, wandering copies with a darker top, like doubled tape",
                                                         {{18.0f, 22.0f, 5.0f, 70.0f, 45.0f, 180.0f,  7000.0f, 20.0f, 1.0f, 0.0f,  0.0f, 0.0f}}},
    {"Haas Widener", "width from time alone: no detune, copies a few ms apart",
                                                         {{ 0.0f,  3.0f, 12.0f, 100.0f, 45.0f, 200.0f, 16000.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f}}},
    {"Subtle Thickener", "more body without obvious width",
                                                         {{ 4.0f, 12.0f, 2.0f, 25.0f, 30.0f, 150.0f, 10000.0f,  5.0f, 1.0f, 0.0f,  0.0f, 0.0f}}},
    {"Big Ambient Double", "wide, soft copies in a short room, for sparse mixes",
                                                         {{20.0f, 28.0f, 10.0f, 85.0f, 55.0f, 200.0f,  8000.0f, 60.0f, 1.0f, 0.0f, -2.0f, 0.0f}}},
    {"Mono Safe Double", "for broadcast and phones: keeps its level when summed to mono",
                                                         {{ 8.0f, 10.0f, 1.0f, 30.0f, 35.0f, 120.0f,  9000.0f,  5.0f, 0.0f, 0.0f,  0.0f, 0.0f}}},
    {"Slapback Double", "a late, band-limited copy for rockabilly and rap ad-libs",
                                                         {{ 5.0f, 40.0f, 20.0f, 60.0f, 40.0f, 250.0f,  6000.0f, 10.0f, 0.0f, 0.0f,  0.0f, 0.0f}}},
    {"Dark Backing", "pushes backing vocals behind the lead: wide, dull and wet",
                                                         {{14.0f, 18.0f, 8.0f, 80.0f, 65.0f, 220.0f,  4500.0f, 30.0f, 1.0f, 0.0f, -2.0f, 0.0f}}},
    {"Vintage ADT", "the classic artificial double tracking: one steady, slightly late copy",
                                                         {{10.0f, 30.0f, 4.0f, 55.0f, 50.0f, 100.0f, 11000.0f, 10.0f, 1.0f, 0.0f,  0.0f, 0.0f}}},
}};
// clang-format on
