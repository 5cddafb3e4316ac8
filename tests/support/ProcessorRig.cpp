#include "support/ProcessorRig.h"

#include <cmath>

ProcessorRig::ProcessorRig (double rate, int block) : sampleRate (rate), blockSize (block) {}

void ProcessorRig::set (const char* id, float rawValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

void ProcessorRig::prepare()
{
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
        const auto n = std::min (blockSize, count - done);
        float* channels[]{left.data() + start + done, right.data() + start + done};
        juce::AudioBuffer<float> buffer (channels, 2, n);
        processor.processBlock (buffer, midi);
        done += n;
    }
}

std::vector<float> makeVoiceSignal (int numSamples, double sampleRate, float level, int variant)
{
    std::vector<float> out ((size_t)numSamples);
    juce::Random random (1234 + variant);
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto pitch =
            180.0 + 40.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t) + 13.0 * variant;
        phase += pitch / sampleRate;

        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin (2.0 * juce::MathConstants<double>::pi * h * phase) / h;

        const auto envelope = 0.6 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 2.3 * t);
        out[(size_t)i] = level * (float)(0.45 * v * envelope) + level * 0.02f * (random.nextFloat() - 0.5f);
    }

    return out;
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
