#include "feed/BypassedRig.h"

#include <gtest/gtest.h>

namespace
{
constexpr int readMax = OstraneZirelProcessor::scopeReadMax;

// A distinct value for every sample, different on the two sides, so a frame names its sample.
struct Ramp
{
    explicit Ramp (int length) : left ((size_t)length), right ((size_t)length)
    {
        for (int s = 0; s < length; ++s)
        {
            left[(size_t)s] = (float)(s % 8192 + 1) / 8192.0f;
            right[(size_t)s] = -0.5f * left[(size_t)s];
        }
    }

    std::vector<float> left, right;
};

void expectFrameOfSample (const ScopeFrame& frame, const Ramp& input, int sample)
{
    ASSERT_NEAR (frame.left, input.left[(size_t)sample], 1e-5f) << "sample " << sample;
    ASSERT_NEAR (frame.right, input.right[(size_t)sample], 1e-5f) << "sample " << sample;
}
} // namespace

TEST (ScopeFifo, ReadsReturnThePendingFramesOldestFirst)
{
    struct ReadCase
    {
        int samples;
        std::vector<int> readSizes;
    };
    const ReadCase cases[]{
        {3, {0}}, // the first frame is the fourth output sample
        {4, {1, 0}},
        {100, {25, 0}},
        {2048, {512, 0}},
        // A second at 44.1 kHz without a reader fills the ring: one slot always stays free.
        {44100, {512, 512, 512, 512, 512, 512, 512, 511, 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.samples);
        BypassedRig rig;
        Ramp input (c.samples);
        auto output = input;
        rig.process (output.left, output.right);

        std::vector<ScopeFrame> frames;
        for (const auto expected : c.readSizes)
        {
            ScopeFrame batch[readMax];
            const auto n = rig.processor.readScopeFrames (batch);
            ASSERT_EQ (n, expected);
            frames.insert (frames.end(), batch, batch + n);
        }

        for (size_t k = 0; k < frames.size(); ++k)
            expectFrameOfSample (frames[k], input, 4 * (int)k + 3);
    }
}

TEST (ScopeFifo, AFullRingKeepsItsOldFramesAndTakesNewOnesAfterARead)
{
    constexpr int oneSecond = 44100;
    constexpr int later = 1000;

    BypassedRig rig;
    Ramp input (oneSecond + later);
    auto output = input;
    rig.process (output.left, output.right, 0, oneSecond);

    // The frames written while the ring was full are lost; none of the older ones is overwritten.
    const auto old = rig.drainScope();
    ASSERT_EQ (old.size(), 4095u);
    for (size_t k = 0; k < old.size(); ++k)
        expectFrameOfSample (old[k], input, 4 * (int)k + 3);

    // New output flows again, across the end of the ring.
    rig.process (output.left, output.right, oneSecond, later);
    const auto fresh = rig.drainScope();
    ASSERT_EQ (fresh.size(), (size_t)later / 4);
    for (size_t k = 0; k < fresh.size(); ++k)
        expectFrameOfSample (fresh[k], input, oneSecond + 4 * (int)k + 3);
}

TEST (ScopeFifo, PrepareToPlayEmptiesTheRingAndRestartsTheCount)
{
    BypassedRig rig;
    Ramp input (10);
    auto output = input;
    rig.process (output.left, output.right, 0, 6);

    rig.prepare();
    rig.process (output.left, output.right, 6, 4);

    const auto frames = rig.drainScope();
    ASSERT_EQ (frames.size(), 1u);
    expectFrameOfSample (frames[0], input, 9);
}

// However the output arrives (the chain hands it over in chunks, hosts cut blocks anywhere), the
// feed keeps the fourth sample and every fourth after it.
TEST (ScopeFifo, TheFeedKeepsEveryFourthSampleWhateverPiecesItIsGiven)
{
    const std::vector<std::vector<int>> pieceSizes{{1}, {3}, {5, 2}, {64}, {7, 1, 13, 64, 2}, {4095}};
    const Ramp input (1800);

    for (const auto& sizes : pieceSizes)
    {
        SCOPED_TRACE (sizes.front());
        ScopeFeed feed;
        feed.reset();

        for (int done = 0, k = 0; done < (int)input.left.size(); ++k)
        {
            const auto n = std::min (sizes[(size_t)k % sizes.size()], (int)input.left.size() - done);
            feed.write (input.left.data() + done, input.right.data() + done, n);
            done += n;
        }

        std::vector<ScopeFrame> frames (ScopeFeed::readMax);
        ASSERT_EQ (feed.read (frames.data()), 450);
        for (int k = 0; k < 450; ++k)
            expectFrameOfSample (frames[(size_t)k], input, 4 * k + 3);
    }
}
