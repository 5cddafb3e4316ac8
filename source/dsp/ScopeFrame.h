#pragma once

// One stereo output frame, as it travels from the audio thread to the stereo-field display.
struct ScopeFrame
{
    float left = 0.0f;
    float right = 0.0f;
};
