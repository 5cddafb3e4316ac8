#pragma once

// One stereo frame, left and right: what the stereo units return, and what travels from the audio
// thread to the stereo-field display.
struct ScopeFrame
{
    float left = 0.0f;
    float right = 0.0f;
};
