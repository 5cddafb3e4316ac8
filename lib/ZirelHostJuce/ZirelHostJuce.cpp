// Anchors the hosting build of JUCE: the module sources are added by the linked JUCE targets.
#include <juce_audio_processors/juce_audio_processors.h>
