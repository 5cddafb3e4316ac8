#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

// Hosts run the plug-in at any sample rate, in blocks of any size that may change from call to call,
// prepare it again in the middle of a stream, and feed it a mono or a stereo input. None of that may
// give a non-finite or a subnormal output. Nor may the way the stream is cut into blocks change the
// output: automation points are sample positions and a host splits its blocks there, so every way of
// cutting the stream sees each parameter change at the same sample.
namespace
{
constexpr double sampleRates[]{8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

// 0 stands for a host whose block size changes on every call.
constexpr int changingBlockSize = 0;
constexpr int blockSizes[]{1, 7, 32, 64, 333, 512, 1024, 4096, changingBlockSize};
constexpr int largestBlock = 4096;

constexpr int automationStep = 32;

enum class InputLayout
{
    mono,
    stereo
};

void PrintTo (InputLayout layout, std::ostream* out)
{
    *out << (layout == InputLayout::mono ? "mono input" : "stereo input");
}

struct Stream
{
    std::vector<float> left, right;
};

// The stream in four parts: a voice under automation; the voice with the parameters at rest, so that
// large blocks reach the processor whole; after the host has prepared the processor again, a loud
// voice under automation; then a second of subnormal dust, long enough for the tails of the filters,
// lines and reflections to decay through the subnormal range.
struct Timeline
{
    explicit Timeline (double sampleRate)
        : part (roundToStep (0.2 * sampleRate)), length (3 * part + roundToStep (1.0 * sampleRate))
    {
    }

    static int roundToStep (double samples) { return ((int)samples / automationStep + 1) * automationStep; }

    bool automated (int position) const
    {
        return position < part || (position >= 2 * part && position < 3 * part);
    }

    bool isAutomationPoint (int position) const
    {
        return position % automationStep == 0 && automated (position);
    }

    // The first automation point after position, or the end of the stream.
    int nextAutomationPoint (int position) const
    {
        const auto next = (position / automationStep + 1) * automationStep;
        if (automated (next))
            return next;

        return next <= preparedAgainAt() ? preparedAgainAt() : length;
    }

    int preparedAgainAt() const { return 2 * part; }
    int dustFrom() const { return 3 * part; }

    const int part, length;
};

Stream makeInput (const Timeline& timeline, double sampleRate)
{
    Stream input{makeVoiceSignal (timeline.length, sampleRate, 0.5f, 0),
                 makeVoiceSignal (timeline.length, sampleRate, 0.5f, 1)};

    for (int i = timeline.preparedAgainAt(); i < timeline.length; ++i)
    {
        const auto dust = (i % 2 == 0 ? 1.0e-40f : -3.0e-39f);
        const auto loud = i < timeline.dustFrom();
        input.left[(size_t)i] = loud ? 3.5f * input.left[(size_t)i] : dust;
        input.right[(size_t)i] = loud ? 3.5f * input.right[(size_t)i] : -dust;
    }

    return input;
}

// A few parameters jump at every automation point, the same ones to the same values in every run.
void automate (OstraneZirelProcessor& processor, int position)
{
    juce::Random random (position);
    const auto& parameters = processor.getParameters();

    for (int k = 0; k < 3; ++k)
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        const auto where = random.nextInt (6);
        parameter->setValueNotifyingHost (where == 0 ? 0.0f : where == 1 ? 1.0f : random.nextFloat());
    }
}

class Host
{
public:
    Host (double rate, InputLayout inputLayout, int size)
        : sampleRate (rate)
        , layout (inputLayout)
        , blockSize (size)
        , maximumBlock (size == changingBlockSize ? largestBlock : size)
        , junk (size)
    {
    }

    Stream play (const Stream& input, const Timeline& timeline)
    {
        if (layout == InputLayout::mono)
        {
            auto buses = processor.getBusesLayout();
            buses.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
            EXPECT_TRUE (processor.setBusesLayout (buses));
        }

        prepare();

        auto output = input;
        juce::Random sizes (blockSize);

        for (int position = 0; position < timeline.length;)
        {
            if (position == timeline.preparedAgainAt())
            {
                processor.releaseResources();
                prepare();
            }

            const auto hostBlock = blockSize != changingBlockSize ? blockSize
                                   : sizes.nextInt (4) == 0       ? 1 + sizes.nextInt (16)
                                                                  : 1 + sizes.nextInt (largestBlock);

            // The host stops at the point where it prepares again, so its last block ends there.
            const auto stop =
                position < timeline.preparedAgainAt() ? timeline.preparedAgainAt() : timeline.length;
            const auto hostEnd = std::min (position + hostBlock, stop);

            while (position < hostEnd)
            {
                if (timeline.isAutomationPoint (position))
                    automate (processor, position);

                const auto end = std::min (hostEnd, timeline.nextAutomationPoint (position));
                processCall (output, position, end - position);
                position = end;
            }
        }

        return output;
    }

private:
    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, maximumBlock);
        processor.prepareToPlay (sampleRate, maximumBlock);
    }

    void processCall (Stream& stream, int start, int count)
    {
        // Buffers of exactly the call's length, so that ASan sees any access past either end.
        std::vector<float> left (stream.left.begin() + start, stream.left.begin() + start + count);
        std::vector<float> right (stream.right.begin() + start, stream.right.begin() + start + count);

        // With a mono input the second channel holds whatever the host left there.
        if (layout == InputLayout::mono)
            for (auto& x : right)
                x = junk.nextFloat() * 2.0f - 1.0f;

        float* channels[]{left.data(), right.data()};
        juce::AudioBuffer<float> buffer (channels, 2, count);
        processor.processBlock (buffer, midi);

        std::copy (left.begin(), left.end(), stream.left.begin() + start);
        std::copy (right.begin(), right.end(), stream.right.begin() + start);
    }

    OstraneZirelProcessor processor;
    const double sampleRate;
    const InputLayout layout;
    const int blockSize, maximumBlock;
    juce::Random junk;
    juce::MidiBuffer midi;
};

// The first sample at which two outputs differ, or -1.
int firstDifference (const Stream& a, const Stream& b)
{
    for (size_t i = 0; i < a.left.size(); ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return (int)i;

    return -1;
}

juce::String describe (int blockSize)
{
    return blockSize == changingBlockSize ? juce::String ("changing block sizes")
                                          : "blocks of " + juce::String (blockSize);
}

class HostSweep : public ::testing::TestWithParam<std::tuple<double, InputLayout>>
{
};
} // namespace

TEST_P (HostSweep, OutputIsCleanAndIndependentOfHowTheStreamIsCut)
{
    const auto [sampleRate, layout] = GetParam();
    const Timeline timeline (sampleRate);
    const auto input = makeInput (timeline, sampleRate);

    Stream reference;

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE (describe (blockSize));

        Host host (sampleRate, layout, blockSize);
        const auto output = host.play (input, timeline);

        EXPECT_TRUE (allFinite (output.left) && allFinite (output.right));
        EXPECT_FALSE (hasSubnormal (output.left) || hasSubnormal (output.right));

        if (reference.left.empty())
            reference = output;
        else
            EXPECT_EQ (firstDifference (output, reference), -1)
                << "the output differs from that of " << describe (blockSizes[0]);
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, HostSweep,
                          ::testing::Combine (::testing::ValuesIn (sampleRates),
                                              ::testing::Values (InputLayout::mono, InputLayout::stereo)),
                          [] (const auto& instance)
                          {
                              return std::to_string ((int)std::get<0> (instance.param)) +
                                     (std::get<1> (instance.param) == InputLayout::mono ? "Hz_mono"
                                                                                        : "Hz_stereo");
                          });

// A host that changes its sample rate prepares the processor again. From then on the processor must
// sound exactly like a new instance with the same settings, prepared at the new rate.
TEST (HostSweepRates, PreparingAgainAtAnotherRateLeavesNothingBehind)
{
    const double rates[]{44100.0, 192000.0, 8000.0, 96000.0, 22050.0, 48000.0};
    const std::pair<const char*, float> settings[]{
        {"detune", 31.0f}, {"delay", 27.0f},      {"offset", 11.0f},    {"spread", 80.0f},
        {"mix", 70.0f},    {"lowCut", 300.0f},    {"highCut", 4000.0f}, {"space", 85.0f},
        {"mode", 0.0f},    {"outputTrim", -3.0f}, {"monoCheck", 0.0f},  {"bypass", 0.0f},
    };

    ProcessorRig used (rates[0], 512);
    for (const auto& [id, value] : settings)
        used.set (id, value);
    used.prepare();

    for (size_t r = 1; r < std::size (rates); ++r)
    {
        SCOPED_TRACE (rates[r]);

        // Fill the lines and move every parameter, then return to the settings.
        auto busyLeft = makeVoiceSignal (8192, used.sampleRate, 0.5f, (int)r);
        auto busyRight = busyLeft;
        for (int position = 0; position < 8192; position += automationStep)
        {
            automate (used.processor, position);
            used.process (busyLeft, busyRight, position, automationStep);
        }
        for (const auto& [id, value] : settings)
            used.set (id, value);

        used.sampleRate = rates[r];
        used.prepare();

        ProcessorRig fresh (rates[r], 512);
        for (const auto& [id, value] : settings)
            fresh.set (id, value);
        fresh.prepare();

        auto usedLeft = makeVoiceSignal ((int)(0.3 * rates[r]), rates[r]);
        auto usedRight = makeVoiceSignal ((int)(0.3 * rates[r]), rates[r], 0.5f, 1);
        auto freshLeft = usedLeft, freshRight = usedRight;
        used.process (usedLeft, usedRight);
        fresh.process (freshLeft, freshRight);

        EXPECT_EQ (firstDifference ({usedLeft, usedRight}, {freshLeft, freshRight}), -1);
        EXPECT_TRUE (allFinite (usedLeft) && allFinite (usedRight));
    }
}
