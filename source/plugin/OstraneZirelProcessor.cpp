#include "plugin/OstraneZirelProcessor.h"

#include "editor/OstraneZirelEditor.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace
{
juce::NormalisableRange<float> rangeOf (const ParameterSpec& entry)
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
    chain.prepare (sampleRate, readSettings());
    scopeFifo.reset();
    scopeCounter = 0;
}

void OstraneZirelProcessor::releaseResources() {}

DoublerChain::Settings OstraneZirelProcessor::readSettings() const noexcept
{
    const auto raw = [this] (ParameterIndex index)
    { return rawValues[index]->load (std::memory_order_relaxed); };

    DoublerChain::Settings settings;
    settings.detune = raw (detuneIndex);
    settings.delay = raw (delayIndex);
    settings.offset = raw (offsetIndex);
    settings.spread = raw (spreadIndex);
    settings.mix = raw (mixIndex);
    settings.space = raw (spaceIndex);
    settings.outputTrim = raw (outputTrimIndex);
    settings.monoCheck = raw (monoCheckIndex);
    settings.bypass = raw (bypassIndex);
    settings.mode = raw (modeIndex);
    settings.lowCut = raw (lowCutIndex);
    settings.highCut = raw (highCutIndex);
    return settings;
}

void OstraneZirelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples <= 0 || numChannels < 1)
        return;

    auto* left = buffer.getWritePointer (0);

    if (numChannels >= 2 && getMainBusNumInputChannels() == 1)
        std::copy (left, left + numSamples, buffer.getWritePointer (1));

    chain.setSettings (readSettings());

    auto blockPeak = 0.0f;

    if (numChannels >= 2)
    {
        auto* right = buffer.getWritePointer (1);
        blockPeak = chain.process (left, right, numSamples);
        feedScope (left, right, numSamples);
    }
    else
    {
        // The right input is the left one; the right result still reaches the meters and the scope.
        for (int done = 0; done < numSamples; done += DoublerChain::chunkSize)
        {
            const auto n = std::min (DoublerChain::chunkSize, numSamples - done);
            std::copy (left + done, left + done + n, scratchRight.begin());
            blockPeak = std::max (blockPeak, chain.process (left + done, scratchRight.data(), n));
            feedScope (left + done, scratchRight.data(), n);
        }
    }

    publishMeters (blockPeak);
}

void OstraneZirelProcessor::feedScope (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (++scopeCounter % scopeDecimation == 0 && scopeFifo.getFreeSpace() > 0)
        {
            const auto scope = scopeFifo.write (1);
            scopeFrames[(size_t)scope.startIndex1] = {left[i], right[i]};
        }
    }
}

void OstraneZirelProcessor::publishMeters (float blockPeak)
{
    outputPeakDb.store (peakToDb (blockPeak));

    const auto averages = chain.getAverages();
    const auto reading = StereoCorrelation::fromMeans (averages.lr, averages.ll, averages.rr);
    correlation.store (reading.correlation);
    monoDropDb.store (reading.monoDropDb);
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
