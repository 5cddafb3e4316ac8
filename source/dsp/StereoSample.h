#pragma once

// One left/right pair of single-precision samples.
struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};
