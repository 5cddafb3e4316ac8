/*
 * Feeds a 220 Hz tone with its third harmonic through the instance on a thread of its own,
 * counting the blocks. The thread starts in the constructor and is stopped in the destructor, so
 * the instance must be prepared before and outlive the player.
 */
#include "TonePlayer.h"

#include <cmath>

TonePlayer::TonePlayer (juce::AudioPluginInstance& instanceToPlay)
    : juce::Thread ("zirel audio"), instance (instanceToPlay)
{
    startThread();
}

TonePlayer::~TonePlayer()
{
    stopThread (2000);
}

void TonePlayer::run()
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    double phase = 0.0;

    while (!threadShouldExit())
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Phase counts cycles and carries over between blocks, so the tone has no jump at a
            // block's edge.
            phase += 220.0 / 44100.0;
            const auto v = (float)(0.3 * std::sin (juce::MathConstants<double>::twoPi * phase) +
                                   0.15 * std::sin (juce::MathConstants<double>::twoPi * 3.0 * phase));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }

        instance.processBlock (buffer, midi);
        ++blocks;
        wait (11); // about one 512-sample block at 44.1 kHz
    }
}
