#pragma once

#include "plugin/OstraneZirelProcessor.h"
#include "support/TestSignals.h"

#include <vector>

// Drives a processor the way a host does: parameters through their host-facing value, audio in blocks.
class ProcessorRig
{
public:
    explicit ProcessorRig (double sampleRate = 44100.0, int blockSize = 512);

    void set (const char* id, float rawValue);
    void prepare();

    // Processes the two channels in place, in blocks of the rig's block size.
    void process (std::vector<float>& left, std::vector<float>& right);
    void process (std::vector<float>& left, std::vector<float>& right, int start, int count);

    OstraneZirelProcessor processor;
    double sampleRate;
    int blockSize;
};

bool allFinite (const std::vector<float>& samples);
bool hasSubnormal (const std::vector<float>& samples);
