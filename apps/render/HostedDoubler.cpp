/*
 * Drives the built VST3 module the way a JUCE host would, using the parameter table to link
 * identifiers to the module's own parameters. Loading fills an array of parameter pointers in
 * table order, and setting a parameter, singly or from a preset, goes through that array. State
 * crosses this class as the plug-in's own block, which is wrapped in host XML on the way in and
 * cut out of it on the way out. Audio may be processed only after prepare has succeeded; set-up
 * and release run on the message thread, processing on the caller's.
 */
#include "HostedDoubler.h"

#include "ParameterTextForm.h"

#include <functional>

namespace
{
constexpr const char* pluginName = "Ostrane Zirel";
// These two tags must match the XML that JUCE's VST3 hosting reads and writes: loadState builds it
// and saveState searches it.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";

// The VST3 rules put bus layouts, setupProcessing and activation on the message thread; renders
// running on other threads hand those calls over and wait for them.
void callOnMessageThread (std::function<void()> function)
{
    auto* messageManager = juce::MessageManager::getInstance();
    if (messageManager->isThisTheMessageThread())
    {
        function();
        return;
    }

    // Blocks until the message thread has run the function, so the address of this local stays
    // valid and results captured by reference are ready on return. The message thread must be
    // dispatching meanwhile; if it were waiting for this thread instead, neither would go on.
    messageManager->callFunctionOnMessageThread (
        [] (void* f) -> void*
        {
            (*static_cast<std::function<void()>*> (f))();
            return nullptr;
        },
        &function);
}

juce::String listIdentifiers()
{
    juce::StringArray ids;
    for (const auto& entry : parameterTable)
        ids.add (entry.id);
    return ids.joinIntoString (", ");
}
} // namespace

HostedDoubler::HostedDoubler (std::unique_ptr<juce::AudioPluginInstance> instanceIn)
    : instance (std::move (instanceIn))
{
}

std::unique_ptr<HostedDoubler> HostedDoubler::load (const juce::File& bundle, double sampleRate,
                                                    int blockSize, juce::String& error)
{
    if (!bundle.exists())
    {
        error = "no plug-in at " + bundle.getFullPathName();
        return nullptr;
    }

    // JUCE 7.0.5 loads a Windows module only by its DLL, which a bundle keeps under Contents.
    auto module = bundle;
#if JUCE_WINDOWS
    if (bundle.isDirectory())
        module =
            bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#endif

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, module.getFullPathName());

    const auto* description =
        std::find_if (found.begin(), found.end(), [] (const auto* d) { return d->name == pluginName; });
    if (description == found.end())
    {
        error = bundle.getFullPathName() + " holds no " + pluginName + " VST3 plug-in";
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (**description, sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        // The right-hand side is built first, so JUCE's own reason in error is kept at the end of
        // the message.
        error = "could not load " + bundle.getFullPathName() + ": " + error;
        return nullptr;
    }

    std::unique_ptr<HostedDoubler> doubler (new HostedDoubler (std::move (instance)));

    // The wrapper adds a host bypass also named "Bypass"; the plug-in's own comes first.
    const auto* hostBypass = doubler->instance->getBypassParameter();
    // Slot i must hold the parameter of table entry i, because setParameter indexes this array by
    // the entry's position in the table. The first parameter with a matching name wins. One
    // missing name fails the whole load, so a loaded object has no null slot.
    for (size_t i = 0; i < numParameters; ++i)
    {
        for (auto* p : doubler->instance->getParameters())
            if (p != hostBypass && p->getName (100) == parameterTable[i].name)
            {
                doubler->parameters[i] = p;
                break;
            }

        if (doubler->parameters[i] == nullptr)
        {
            error = bundle.getFullPathName() + " has no parameter \"" + parameterTable[i].name +
                    "\": it is another version of the plug-in";
            return nullptr;
        }
    }

    return doubler;
}

juce::Result HostedDoubler::setParameter (const juce::String& id, const juce::String& text)
{
    const auto* entry = std::find_if (parameterTable.begin(), parameterTable.end(),
                                      [&id] (const auto& s) { return id == s.id; });
    if (entry == parameterTable.end())
        return juce::Result::fail ("unknown parameter \"" + id + "\"; the identifiers are " +
                                   listIdentifiers());

    // Only the form of the text is tested, not its limits. A refused text returns before the
    // parameter is touched, so the old value stays.
    if (!ParameterTextForm::accepts (*entry, text))
        return juce::Result::fail ("cannot read \"" + text + "\" for " + id + ": expected " +
                                   ParameterTextForm::describe (*entry));

    auto* parameter = parameters[(size_t)std::distance (parameterTable.begin(), entry)];
    // getValueForText returns JUCE's normalised 0 to 1 value, which is what setValueNotifyingHost
    // takes, not the value in the parameter's unit.
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return juce::Result::ok();
}

// Each value is turned into text and sent through setParameter, so it is set at the precision
// format writes. The first failure ends the loop, and parameters set before it keep their new
// values.
juce::Result HostedDoubler::applyPreset (const FactoryPreset& preset)
{
    for (size_t i = 0; i < numParameters; ++i)
        if (auto result = setParameter (parameterTable[i].id,
                                        ParameterTextForm::format (parameterTable[i], preset.values[i]));
            result.failed())
            return result;

    return juce::Result::ok();
}

juce::Result HostedDoubler::loadState (const juce::MemoryBlock& block)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    if (xml == nullptr)
        return juce::Result::fail ("not a saved state of the plug-in");

    if (xml->hasTagName (hostStateTag))
    {
        if (xml->getChildByName (componentStateTag) == nullptr)
            return juce::Result::fail ("the saved host state holds no plug-in state");

        // setStateInformation returns nothing, so success here means that the block had the right
        // outer form and was handed over, not that the plug-in accepted its content.
        instance->setStateInformation (block.getData(), (int)block.getSize());
        return juce::Result::ok();
    }

    // The plug-in's own block travels to it as the component state, as a host would hand it over.
    juce::XmlElement hostState (hostStateTag);
    // This is JUCE's own Base64 form, with the size in front, and fromBase64Encoding in saveState
    // reads the same form.
    hostState.createNewChildElement (componentStateTag)->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (hostState, wrapped);
    instance->setStateInformation (wrapped.getData(), (int)wrapped.getSize());
    return juce::Result::ok();
}

juce::Result HostedDoubler::saveState (juce::MemoryBlock& block)
{
    juce::MemoryBlock hostBlock;
    instance->getStateInformation (hostBlock);

    // The component state is the plug-in's block ("VC2!", length, text, zero byte) and then the
    // wrapper's private data, which is left out.
    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int)hostBlock.getSize());
    const auto* state = xml != nullptr ? xml->getChildByName (componentStateTag) : nullptr;

    // Nine bytes are the smallest frame: four of marker, four of length and the closing zero.
    // Testing the size here keeps the two four-byte reads below inside the block.
    if (state == nullptr || !component.fromBase64Encoding (state->getAllSubText()) || component.getSize() < 9)
        return juce::Result::fail ("the plug-in gave no state");

    const auto* bytes = static_cast<const char*> (component.getData());
    // A stored length too large for an int turns negative in the cast and is refused below along
    // with zero.
    const auto textLength = (int)juce::ByteOrder::littleEndianInt (bytes + 4);
    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!") ||
        textLength <= 0 || (size_t)textLength + 9 > component.getSize())
        return juce::Result::fail ("the plug-in gave a state in an unknown form");

    // With a text length of 100, the first 109 bytes are kept; a component of 150 bytes loses its
    // last 41. The caller's block is written only on this successful path.
    block = juce::MemoryBlock (bytes, (size_t)textLength + 9);
    return juce::Result::ok();
}

juce::MemoryBlock HostedDoubler::getVst3PresetFile() const
{
    struct PresetVisitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    };

    // The block stays empty if the instance never calls the VST3 visitor, so callers must test for
    // an empty result.
    PresetVisitor visitor;
    instance->getExtensions (visitor);
    return visitor.preset;
}

juce::Result HostedDoubler::prepare (int numInputChannels, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputChannels));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    auto accepted = false;
    callOnMessageThread (
        [&]
        {
            accepted = instance->setBusesLayout (layout);
            if (accepted)
            {
                // The order matters: the layout has to be settled and offline mode chosen before
                // prepareToPlay, which passes both on to the module. A refused layout skips these
                // steps and leaves the instance unprepared.
                instance->setNonRealtime (true);
                instance->prepareToPlay (sampleRate, blockSize);
            }
        });

    if (!accepted)
        return juce::Result::fail ("the plug-in refused " + juce::String (numInputChannels) +
                                   " input channels");

    return juce::Result::ok();
}

// Works in place, so the buffer needs two channels even for mono input, and no more samples than
// the block size given to prepare.
void HostedDoubler::process (juce::AudioBuffer<float>& buffer)
{
    instance->processBlock (buffer, noMidi);
}

void HostedDoubler::release()
{
    callOnMessageThread ([this] { instance->releaseResources(); });
}

// The tail is a time, so callers scale it by each file's rate: 0.5 seconds is 24000 frames at
// 48000 Hz.
double HostedDoubler::getTailSeconds() const
{
    return instance->getTailLengthSeconds();
}
