/*
 * Sets parameters, prepares the processor and feeds it audio in host-sized pieces. The constructor
 * just stores the rate and block size, so prepare must be called before process.
 */
#include "support/ProcessorRig.h"

#include <cmath>

ProcessorRig::ProcessorRig (double rate, int block) : sampleRate (rate), blockSize (block) {}

void ProcessorRig::set (const char* id, float rawValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    // The host-facing value is normalised, so the raw value is mapped through the parameter's own
    // range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

void ProcessorRig::prepare()
{
    // Makes the processor's stored rate and block size agree with the arguments prepareToPlay
    // gets.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void ProcessorRig::process (std::vector<float>& left, std::vector<float>& right)
{
    process (left, right, 0, (int)left.size());
}

void ProcessorRig::process (std::vector<float>& left, std::vector<float>& right, int start, int count)
{
    juce::MidiBuffer midi;

    for (int done = 0; done < count;)
    {
        // The last block may be short: 1000 samples at 512 run as 512 and 488. The block size must
        // be positive for the loop to advance.
        const auto n = std::min (blockSize, count - done);
        float* channels[]{left.data() + start + done, right.data() + start + done};
        // The buffer refers to the vectors' memory, so the output replaces the input without a
        // copy.
        juce::AudioBuffer<float> buffer (channels, 2, n);
        processor.processBlock (buffer, midi);
        done += n;
    }
}

bool allFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}

bool hasSubnormal (const std::vector<float>& samples)
{
    return std::any_of (samples.begin(), samples.end(),
                        [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; });
}
