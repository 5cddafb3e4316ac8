#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A host can hand over a block of NaN or infinity (a broken upstream plug-in, a glitching driver).
// The chain must hear it as silence and carry on, not go quiet until it is reloaded.
TEST (InputRobustness, NonFiniteSamplesAreHeardAsSilence)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    struct BadBlock
    {
        const char* name;
        float left, right;
    };
    const BadBlock cases[]{
        {"NaN both", nan, nan},
        {"+Inf left", inf, 0.1f},
        {"-Inf right", 0.1f, -inf},
        {"Inf and NaN", inf, nan},
    };

    constexpr int length = 8192, badStart = 1024, badLength = 512;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        ProcessorRig broken, silent;
        broken.prepare();
        silent.prepare();

        auto l1 = makeVoiceSignal (length, 44100.0), r1 = makeVoiceSignal (length, 44100.0, 0.5f, 1);
        auto l2 = l1, r2 = r1;
        for (int i = badStart; i < badStart + badLength; ++i)
        {
            const auto isBad = (i % 3) != 0;
            l1[(size_t)i] = isBad ? c.left : 0.0f;
            r1[(size_t)i] = isBad ? c.right : 0.0f;
            l2[(size_t)i] = std::isfinite (c.left) && isBad ? c.left : 0.0f;
            r2[(size_t)i] = std::isfinite (c.right) && isBad ? c.right : 0.0f;
        }

        broken.process (l1, r1);
        silent.process (l2, r2);

        EXPECT_TRUE (allFinite (l1) && allFinite (r1));
        EXPECT_EQ (l1, l2);
        EXPECT_EQ (r1, r2);
        EXPECT_TRUE (std::isfinite (broken.processor.correlation.load()));
        EXPECT_TRUE (std::isfinite (broken.processor.monoDropDb.load()));
    }
}

TEST (InputRobustness, ValidAudioIsUntouchedByTheGuard)
{
    // Extreme but finite samples, and subnormals, go through as they are.
    ProcessorRig rig;
    rig.set ("bypass", 1.0f);
    rig.prepare();

    std::vector<float> left{1.0e-40f, -1.0e-42f, 1.0e6f, -1.0e6f, 0.0f, -0.0f, 1.0f, -1.0f};
    auto right = left;
    rig.process (left, right);

    const float expected[]{0.0f, 0.0f, 1.0e6f, -1.0e6f, 0.0f, 0.0f, 1.0f, -1.0f};
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_NEAR (left[i], expected[i], std::abs (expected[i]) * 1e-6f) << i;
}
