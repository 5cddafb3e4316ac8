#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

// Loading a preset the way a host does that holds a lock of its own around the state calls, which
// its restartComponent takes as well (Ardour 7.3 does, and froze on the first preset of ours).
namespace HostLockChecks
{
// Loads every factory preset file from presetFolder into one instance made by the factory, each
// while this thread holds the host's lock, then lets the module's messages run (letMessagesRun
// dispatches this thread's messages, where the module's message thread is this one). Adds a
// GoogleTest failure when restartComponent comes from inside the load (where a host holding its
// lock would freeze), when the host does not hear kParamValuesChanged after it, or when the values
// it reads then are not the preset's.
void expectPresetsLoadUnderTheHostsLock (Steinberg::IPluginFactory& factory, const std::string& presetFolder,
                                         void (*letMessagesRun) (int milliseconds));
} // namespace HostLockChecks
