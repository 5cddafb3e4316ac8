#include "plugin/OstraneZirelProcessor.h"

#include "editor/OstraneZirelEditor.h"
#include "plugin/StateTextVetter.h"

#include <cmath>

namespace
{
constexpr float parameterRamp = 0.05f;
constexpr float switchRamp = 0.02f;
constexpr float modeRamp = 0.03f;
constexpr double filterQ = 0.7071;

// Matches the tolerance with which newer JUCE versions ignore a repeated smoother target
// (7.0.5 only ignores an exactly equal one).
bool sameTarget (float a, float b)
{
    const auto difference = std::abs (a - b);
    const auto scale = std::max (std::abs (a), std::abs (b));
    return difference <=
           std::max (std::numeric_limits<float>::min(), std::numeric_limits<float>::epsilon() * scale);
}

void setTarget (OstraneZirelProcessor::Smoother& smoother, float target)
{
    if (!sameTarget (smoother.getTargetValue(), target))
        smoother.setTargetValue (target);
}

float msToSamples (float ms, double sampleRate)
{
    return (ms * 0.001f) * static_cast<float> (sampleRate);
}

float dbToGain (float db)
{
    return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

float finiteOrSilence (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

float isOn (float raw)
{
    return raw > 0.5f ? 1.0f : 0.0f;
}

juce::NormalisableRange<float> rangeOf (const ParameterEntry& entry)
{
    return {entry.minimum, entry.maximum, entry.step, entry.skew, false};
}
} // namespace

OstraneZirelProcessor::OstraneZirelProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (size_t i = 0; i < numParameters; ++i)
        rawValues[i] = apvts.getRawParameterValue (parameterTable[i].id);
}

OstraneZirelProcessor::~OstraneZirelProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout OstraneZirelProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& entry : parameterTable)
    {
        const juce::ParameterID id{entry.id, 1};

        switch (entry.kind)
        {
            case ParameterKind::continuous:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, entry.name, rangeOf (entry), entry.defaultValue,
                    juce::AudioParameterFloatAttributes().withLabel (entry.label)));
                break;

            case ParameterKind::choice:
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    id, entry.name, juce::StringArray (modeChoices.data(), (int)modeChoices.size()),
                    static_cast<int> (entry.defaultValue)));
                break;

            case ParameterKind::toggle:
                layout.add (
                    std::make_unique<juce::AudioParameterBool> (id, entry.name, entry.defaultValue > 0.5f));
                break;
        }
    }

    return layout;
}

const juce::String OstraneZirelProcessor::getName() const
{
    return "Ostrane Zirel";
}

double OstraneZirelProcessor::getTailLengthSeconds() const
{
    return 0.2;
}

bool OstraneZirelProcessor::acceptsMidi() const
{
    return false;
}

bool OstraneZirelProcessor::producesMidi() const
{
    return false;
}

bool OstraneZirelProcessor::hasEditor() const
{
    return true;
}

int OstraneZirelProcessor::getNumPrograms()
{
    return 1;
}

int OstraneZirelProcessor::getCurrentProgram()
{
    return 0;
}

void OstraneZirelProcessor::setCurrentProgram (int) {}

const juce::String OstraneZirelProcessor::getProgramName (int index)
{
    // VST3 validators reject a published program without a name.
    return index == 0 ? "Default" : juce::String();
}

void OstraneZirelProcessor::changeProgramName (int, const juce::String&) {}

bool OstraneZirelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

//==============================================================================
void OstraneZirelProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;

    staticLeft.rebuild (sampleRate);
    staticRight.rebuild (sampleRate);
    driftLeft.rebuild (sampleRate);
    driftRight.rebuild (sampleRate);
    reflections.rebuild (sampleRate);

    lowCutFilter.reset();
    highCutLeft.reset();
    highCutRight.reset();
    lastLowCutHz = -1.0f;
    lastHighCutHz = -1.0f;

    const auto startAt = [sampleRate] (Smoother& smoother, float ramp, float value)
    {
        smoother.reset (sampleRate, ramp);
        smoother.setCurrentAndTargetValue (value);
    };

    const auto raw = [this] (ParameterIndex index) { return rawValues[index]->load(); };

    startAt (detuneCents, parameterRamp, raw (detuneIndex));
    startAt (delaySamples, parameterRamp, msToSamples (raw (delayIndex), sampleRate));
    startAt (offsetSamples, parameterRamp, msToSamples (raw (offsetIndex), sampleRate));
    startAt (spreadAmount, parameterRamp, raw (spreadIndex) * 0.01f);
    startAt (mixAmount, parameterRamp, raw (mixIndex) * 0.01f);
    startAt (spaceAmount, parameterRamp, raw (spaceIndex) * 0.01f);
    startAt (trimGain, parameterRamp, dbToGain (raw (outputTrimIndex)));
    startAt (monoCheckAmount, switchRamp, isOn (raw (monoCheckIndex)));
    startAt (bypassAmount, switchRamp, isOn (raw (bypassIndex)));
    startAt (driftAmount, modeRamp, isOn (raw (modeIndex)));

    avgLR = avgLL = avgRR = 0.0;
    scopeFifo.reset();
    scopeCounter = 0;
}

void OstraneZirelProcessor::releaseResources() {}

void OstraneZirelProcessor::updateTargets()
{
    const auto raw = [this] (ParameterIndex index)
    { return rawValues[index]->load (std::memory_order_relaxed); };

    setTarget (detuneCents, raw (detuneIndex));
    setTarget (delaySamples, msToSamples (raw (delayIndex), currentSampleRate));
    setTarget (offsetSamples, msToSamples (raw (offsetIndex), currentSampleRate));
    setTarget (spreadAmount, raw (spreadIndex) * 0.01f);
    setTarget (mixAmount, raw (mixIndex) * 0.01f);
    setTarget (spaceAmount, raw (spaceIndex) * 0.01f);
    setTarget (trimGain, dbToGain (raw (outputTrimIndex)));
    setTarget (monoCheckAmount, isOn (raw (monoCheckIndex)));
    setTarget (bypassAmount, isOn (raw (bypassIndex)));
    setTarget (driftAmount, isOn (raw (modeIndex)));
}

void OstraneZirelProcessor::updateFilterDesigns()
{
    const auto lowCut = rawValues[lowCutIndex]->load (std::memory_order_relaxed);
    const auto highCut = rawValues[highCutIndex]->load (std::memory_order_relaxed);

    // Plain inequality on purpose: a NaN on either side also counts as a change.
    if (lowCut != lastLowCutHz)
    {
        lowCutFilter.design (currentSampleRate, lowCut, filterQ, BiquadFilter::Kind::highPass);
        lastLowCutHz = lowCut;
    }

    if (highCut != lastHighCutHz)
    {
        highCutLeft.design (currentSampleRate, highCut, filterQ, BiquadFilter::Kind::lowPass);
        highCutRight.design (currentSampleRate, highCut, filterQ, BiquadFilter::Kind::lowPass);
        lastHighCutHz = highCut;
    }
}

void OstraneZirelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples <= 0 || numChannels < 1)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;

    if (right != nullptr && getMainBusNumInputChannels() == 1)
        std::copy (left, left + numSamples, right);

    updateTargets();
    updateFilterDesigns();

    const auto maxWindow = 0.03f * static_cast<float> (currentSampleRate);
    const auto alpha = 1.0 - std::exp (-1.0 / (0.3 * currentSampleRate));
    auto blockPeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // A NaN or infinity would stay in the filters and lines for good: hear it as silence.
        const auto inL = finiteOrSilence (left[i]);
        const auto inR = right != nullptr ? finiteOrSilence (right[i]) : inL;

        const auto detune = detuneCents.getNextValue();
        const auto delay = delaySamples.getNextValue();
        const auto offset = offsetSamples.getNextValue();
        const auto spread = spreadAmount.getNextValue();
        const auto mix = mixAmount.getNextValue();
        const auto space = spaceAmount.getNextValue();
        const auto drift = driftAmount.getNextValue();
        const auto monoCheck = monoCheckAmount.getNextValue();
        const auto bypass = bypassAmount.getNextValue();
        const auto trim = trimGain.getNextValue();

        // The right copy is always the later one: the offset is its Haas delay.
        const auto delayLeft = std::max (delay, 4.0f);
        const auto delayRight = delayLeft + offset;

        const auto feed = static_cast<float> (lowCutFilter.process ((inL + inR) * 0.5f));

        detuneRatios.setCents (detune);
        const auto windowLeft = juce::jlimit (2.0f, maxWindow, 2.0f * (delayLeft - 3.0f));
        const auto windowRight = juce::jlimit (2.0f, maxWindow, 2.0f * (delayRight - 3.0f));
        const auto staticL = staticLeft.process (feed, delayLeft, detuneRatios.down(), windowLeft);
        const auto staticR = staticRight.process (feed, delayRight, detuneRatios.up(), windowRight);

        const auto deviation = detuneRatios.up() - 1.0f;
        const auto driftL = driftLeft.process (feed, delayLeft, deviation);
        const auto driftR = driftRight.process (feed, delayRight, deviation);

        const auto copyL = staticL + (driftL - staticL) * drift;
        const auto copyR = staticR + (driftR - staticR) * drift;

        const auto filteredL = static_cast<float> (highCutLeft.process (copyL));
        const auto filteredR = static_cast<float> (highCutRight.process (copyR));

        const auto ambience = reflections.process (feed);

        const auto placed =
            placement.process ({filteredL, filteredR}, {inL, inR}, ambience, spread, mix, space);
        auto outL = placed.left;
        auto outR = placed.right;

        const auto mono = (outL + outR) * 0.5f;
        outL = outL + (mono - outL) * monoCheck;
        outR = outR + (mono - outR) * monoCheck;

        outL = outL * trim;
        outR = outR * trim;

        outL = outL + (inL - outL) * bypass;
        outR = outR + (inR - outR) * bypass;

        left[i] = outL;
        if (right != nullptr)
            right[i] = outR;

        // Analysis of the final output.
        const auto magnitude = std::abs (outR) > std::abs (outL) ? std::abs (outR) : std::abs (outL);
        if (magnitude > blockPeak)
            blockPeak = magnitude;

        ++scopeCounter;

        avgLR = avgLR + ((double)outL * (double)outR - avgLR) * alpha;
        avgLL = avgLL + ((double)outL * (double)outL - avgLL) * alpha;
        avgRR = avgRR + ((double)outR * (double)outR - avgRR) * alpha;

        if (scopeCounter % scopeDecimation == 0 && scopeFifo.getFreeSpace() > 0)
        {
            const auto scope = scopeFifo.write (1);
            scopeFrames[(size_t)scope.startIndex1] = {outL, outR};
        }
    }

    publishMeters (blockPeak);
}

void OstraneZirelProcessor::publishMeters (float blockPeak)
{
    outputPeakDb.store (blockPeak > 0.0f ? std::max (20.0f * std::log10 (blockPeak), -100.0f) : -100.0f);

    const auto total = avgLL + avgRR;
    if (total > 1e-12)
    {
        const auto r = avgLR / std::sqrt (std::max (avgLL * avgRR, 1e-24));
        correlation.store (static_cast<float> (juce::jlimit (-1.0, 1.0, r)));
        monoDropDb.store (static_cast<float> (
            10.0 * std::log10 (std::max ((avgLL + avgRR + 2.0 * avgLR) / (2.0 * total), 1e-6))));
    }
    else
    {
        correlation.store (1.0f);
        monoDropDb.store (0.0f);
    }
}

int OstraneZirelProcessor::readScopeFrames (ScopeFrame* dest)
{
    const auto scope = scopeFifo.read (std::min (scopeFifo.getNumReady(), scopeReadMax));

    std::copy_n (scopeFrames.begin() + scope.startIndex1, scope.blockSize1, dest);
    std::copy_n (scopeFrames.begin() + scope.startIndex2, scope.blockSize2, dest + scope.blockSize1);

    return scope.blockSize1 + scope.blockSize2;
}

//==============================================================================
void OstraneZirelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void OstraneZirelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that does not unwrap or parse is ignored: the parameters stay as they are.
    if (!StateTextVetter::isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid() || StateTextVetter::repeatsAProperty (tree))
        return;

    const juce::Identifier idProperty ("id"), valueProperty ("value");
    std::array<bool, numParameters> named{};

    for (auto child : tree)
    {
        for (size_t i = 0; i < numParameters; ++i)
        {
            if (child.getProperty (idProperty).toString() != parameterTable[i].id)
                continue;

            named[i] = true;

            if (const auto value = child.getProperty (valueProperty); value.isString())
                child.setProperty (valueProperty, StateTextVetter::readStateNumber (value.toString()),
                                   nullptr);
        }
    }

    // JUCE 7.0.5 would reset a parameter that the block does not name to its default; it keeps its value.
    for (size_t i = 0; i < numParameters; ++i)
    {
        if (named[i])
            continue;

        juce::ValueTree child ("PARAM");
        child.setProperty (idProperty, parameterTable[i].id, nullptr);
        child.setProperty (valueProperty, rawValues[i]->load(), nullptr);
        tree.appendChild (child, nullptr);
    }

    apvts.replaceState (tree);
}

juce::AudioProcessorEditor* OstraneZirelProcessor::createEditor()
{
    return new OstraneZirelEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstraneZirelProcessor();
}
