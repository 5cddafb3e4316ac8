#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

// What a host reads from the module's factory, the same on every platform but for the order of the
// class identifiers' bytes: Windows keeps the COM layout, other systems each word big-endian.
namespace FactoryChecks
{
struct ExpectedClass
{
    const char* category;
    const char* display; // as hosts show it: four words, most significant byte first
    const char* bytes;   // in memory, as hex pairs
};

// The factory information and the two classes JUCE 7.0.5 registers, through the factory's three
// interfaces; adds a GoogleTest failure for every difference.
void expectFactoryInformation (Steinberg::IPluginFactory& factory);
void expectClassRecords (Steinberg::IPluginFactory& factory, const ExpectedClass (&expected)[2]);

// The display form of an identifier laid out as this platform's SDK lays it out.
std::string displayForm (const Steinberg::TUID id);
} // namespace FactoryChecks
