#pragma once

#include "support/ProcessorRig.h"

#include <vector>

// An instance prepared with its own bypass already on, so the output that the meters and the scope
// see is the input, within the rounding of the bypass crossfade.
struct BypassedRig : ProcessorRig
{
    BypassedRig()
    {
        set ("bypass", 1.0f);
        prepare();
    }

    // Everything the scope holds, read the way the editor's timer does.
    std::vector<ScopeFrame> drainScope()
    {
        std::vector<ScopeFrame> frames;
        ScopeFrame batch[OstraneZirelProcessor::scopeReadMax];

        for (;;)
        {
            const auto n = processor.readScopeFrames (batch);
            frames.insert (frames.end(), batch, batch + n);
            if (n < OstraneZirelProcessor::scopeReadMax)
                return frames;
        }
    }
};
