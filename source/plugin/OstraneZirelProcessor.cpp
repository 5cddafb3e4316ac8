/*
 * Builds the plug-in's parameters from the table, runs audio blocks through the doubling chain,
 * and saves and restores the parameter state. For each block the raw parameter values are gathered
 * into one settings object, the chain processes the buffer in place while a callback passes
 * samples to the scope feed, and the measurements are then stored in atomics for the display side.
 * The host must call prepareToPlay before the first block, because that is where the chain learns
 * the sample rate.
 */
#include "plugin/OstraneZirelProcessor.h"

#include "editor/OstraneZirelEditor.h"
#include "plugin/StateTextVetter.h"

#include <cmath>

namespace
{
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
    // Each pointer leads to an atomic owned by apvts, so the audio thread reads values without
    // looking up ids in every block. The slots follow table order, which readSettings and
    // setStateInformation rely on.
    for (size_t i = 0; i < numParameters; ++i)
        rawValues[i] = apvts.getRawParameterValue (parameterTable[i].id);
}

OstraneZirelProcessor::~OstraneZirelProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout OstraneZirelProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& entry : parameterTable)
    {
        // The 1 is JUCE's version hint, which Audio Units use to order parameters added in later
        // releases.
        const juce::ParameterID id{entry.id, 1};

        switch (entry.kind)
        {
            case ParameterKind::continuous:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, entry.name, rangeOf (entry), entry.defaultValue,
                    juce::AudioParameterFloatAttributes().withLabel (entry.label)));
                break;

            // The table's range is not used for a choice, since JUCE derives it from the number of
            // names. The default is an index: 1.0 becomes 1, which selects Drift.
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

// Some hosts cope badly with zero programs, so one fixed program is reported and selecting it
// changes nothing.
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
    // The output must be stereo, while a mono input is accepted because processBlock copies it to
    // the second channel. A disabled input bus matches neither set and is refused.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

//==============================================================================
void OstraneZirelProcessor::prepareToPlay (double sampleRate, int)
{
    chain.prepare (sampleRate, readSettings());
    scopeFeed.reset();
}

void OstraneZirelProcessor::releaseResources() {}

DoublerChain::Settings OstraneZirelProcessor::readSettings() const noexcept
{
    DoublerSettings::RawValues raw;
    // Relaxed loads are enough because no value guards other data. When several parameters change
    // during this loop, a block may see some of them new and others still old.
    for (size_t i = 0; i < numParameters; ++i)
        raw[i] = rawValues[i]->load (std::memory_order_relaxed);
    return DoublerSettings::fromRaw (raw);
}

void OstraneZirelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // An empty buffer returns before publishMeters, so the meters keep their last readings.
    if (numSamples <= 0 || numChannels < 1)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;

    // With mono input and stereo output only the first channel holds input, so it is duplicated
    // before the chain reads the pair.
    if (right != nullptr && getMainBusNumInputChannels() == 1)
        std::copy (left, left + numSamples, right);

    // Bypass and mono check travel inside the settings like the other parameters, so this method
    // has no branch of its own for them.
    chain.setSettings (readSettings());
    const auto blockPeak =
        chain.process (left, right, numSamples,
                       [this] (const float* l, const float* r, int n) { scopeFeed.write (l, r, n); });
    publishMeters (blockPeak);
}

void OstraneZirelProcessor::publishMeters (float blockPeak)
{
    // Each store is atomic by itself, but the three are not published as a set: a reader may pair
    // a new peak with the previous correlation.
    outputPeakDb.store (peakToDb (blockPeak));

    const auto averages = chain.getAverages();
    const auto reading = StereoCorrelation::fromMeans (averages.lr, averages.ll, averages.rr);
    correlation.store (reading.correlation);
    monoDropDb.store (reading.monoDropDb);
}

// No size is passed, so dest needs room for scopeReadMax frames however few are pending.
int OstraneZirelProcessor::readScopeFrames (ScopeFrame* dest)
{
    return scopeFeed.read (dest);
}

//==============================================================================
void OstraneZirelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

// The parameters change only at replaceState, the last step. The checks before it work on the
// bytes or on a separate tree, so an early return leaves nothing half applied.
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
        // A ValueTree is a reference-counted handle, so writing through this copy of child changes
        // the node inside tree.
        for (size_t i = 0; i < numParameters; ++i)
        {
            if (child.getProperty (idProperty).toString() != parameterTable[i].id)
                continue;

            named[i] = true;

            // Attributes loaded from XML are strings, and they become numbers here before apvts
            // reads them. A child without a value gives a void var, which is not a string and is
            // left alone.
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

        // The type and property names are those apvts itself uses, and the value is in plain
        // units, such as 14 for 14 ms. If a block names only detune, the other eleven parameters
        // are added here with their current values.
        juce::ValueTree child ("PARAM");
        child.setProperty (idProperty, parameterTable[i].id, nullptr);
        child.setProperty (valueProperty, rawValues[i]->load(), nullptr);
        tree.appendChild (child, nullptr);
    }

    apvts.replaceState (tree);
}

juce::AudioProcessorEditor* OstraneZirelProcessor::createEditor()
{
    // The caller owns the editor, which holds a reference to this processor and so must be deleted
    // first.
    return new OstraneZirelEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstraneZirelProcessor();
}
