#include "plugin/OstraneZirelProcessor.h"

#include "editor/OstraneZirelEditor.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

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

// A saved state holds fifteen tags; JUCE's parser recurses once per nested tag.
constexpr std::ptrdiff_t maxStateTags = 256;

// True when a reference such as "&#x1F" runs into the end of the text without its semicolon. Only
// the last reference can: any earlier one is followed by at least the '&' of the next.
bool endsInsideAHexReference (std::string_view text)
{
    for (const auto* opening : {"&#x", "&#X"})
        if (const auto at = text.rfind (opening);
            at != std::string_view::npos &&
            text.find_first_not_of ("0123456789abcdefABCDEF", at + 3) == std::string_view::npos)
            return true;

    return false;
}

// UTF-8 as Unicode defines it. JUCE's decoding of anything else (a sequence cut short, an overlong
// form, a surrogate, a code point past U+10FFFF) is not consistent: its parser and its converters
// then read or write past their buffers, or save other bytes than they read.
bool isWellFormedUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char)text[i];
        size_t length = 1;
        unsigned char low = 0x80, high = 0xbf; // the range of the byte after the lead

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else if (lead >= 0x80)
            return false;

        if (text.size() - i < length)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            const auto byte = (unsigned char)text[i + k];
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return false;
        }

        i += length;
    }

    return true;
}

// A value text of the state as a number. JUCE's own conversion overflows an int on a long exponent,
// so it is read here the way JUCE reads it otherwise: white space and a plus sign skipped, then the
// longest decimal number at the start. Text that is no number, "nan" (which no range could clamp)
// and a number beyond the range of a double read as 0, which the parameter's range then clamps.
double readStateNumber (const juce::String& text)
{
    std::string_view number (text.toRawUTF8());
    number.remove_prefix (std::min (number.find_first_not_of (" \t\n\v\f\r"), number.size()));

    if (!number.empty() && number.front() == '+')
    {
        number.remove_prefix (1);
        if (!number.empty() && number.front() == '-')
            return 0.0;
    }

    auto value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value);
    return result.ec == std::errc() && !std::isnan (value) ? value : 0.0;
}

// JUCE 7.0.5's XML parser cannot take every text a hostile block may hold. It overflows the stack
// on deep nesting, expands the entities a DOCTYPE declares without limit, loops for ever on a
// processing instruction followed by text inside an element, and reads past the text after a
// malformed UTF-8 sequence or a hexadecimal reference cut off by the end. A saved state has none of
// these, so a text with any of them is refused before it is parsed.
bool isSafeToParse (const void* data, int sizeInBytes)
{
    // Exactly the text that getXmlFromBinary parses: as many bytes after the header as the length
    // field says and the block holds, up to the first zero byte. A longer text could hide a UTF-8
    // sequence that the length field cuts short.
    const auto length =
        sizeInBytes > 8 ? (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)) : 0;
    if (length <= 0)
        return true; // getXmlFromBinary parses nothing

    std::string_view text (static_cast<const char*> (data) + 8, (size_t)std::min (sizeInBytes - 8, length));
    text = text.substr (0, text.find ('\0'));

    const auto declaration = text.find ("<?");
    const auto onlyTheDeclaration = declaration == std::string_view::npos ||
                                    (declaration == text.find_first_not_of (" \t\r\n") &&
                                     text.find ("<?", declaration + 2) == std::string_view::npos);

    return onlyTheDeclaration && text.find ("<!DOCTYPE") == std::string_view::npos &&
           std::count (text.begin(), text.end(), '<') <= maxStateTags && isWellFormedUtf8 (text) &&
           !endsInsideAHexReference (text);
}

// XML allows an attribute once per element; JUCE's parser keeps repeats, and the tree would then read
// the first and save the last. Such a document is not well-formed, so it is refused like any other.
bool repeatsAProperty (const juce::ValueTree& tree)
{
    std::set<juce::Identifier> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!names.insert (tree.getPropertyName (i)).second)
            return true;

    for (const auto& child : tree)
        if (repeatsAProperty (child))
            return true;

    return false;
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
    if (!isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid() || repeatsAProperty (tree))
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
                child.setProperty (valueProperty, readStateNumber (value.toString()), nullptr);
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
