#pragma once

// The display values the editor's timer hands to the stereo field on every tick.
struct FieldValues
{
    float spread = 0.5f;      // 0 … 1
    float offsetMs = 0.0f;    // 0 … 25 ms
    float space = 0.0f;       // 0 … 1
    float correlation = 1.0f; // −1 … +1
    float monoDropDb = 0.0f;
    bool monoCheckOn = false;
};
