#include "Lv2TestHost.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// The largest block a host will run, bufsz:maxBlockLength, as LV2 hosts write it: every integer
// form gives the block length and the plug-in sounds as it does for the common form; a length no
// host can mean, or none, refuses the instance.
namespace
{
const std::string pluginUri{ZIREL_LV2_URI};

constexpr int blocksRun = 8; // past the copies' delay, so they are heard

// What the instance put out for the same voice-like input, block after block.
std::vector<float> render (Lv2TestHost& host)
{
    std::vector<float> output;
    std::vector<float> input (Lv2TestHost::blockSize);
    for (int block = 0; block < blocksRun; ++block)
    {
        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto n = (double)(block * (int)input.size() + (int)i);
            input[i] = (float)(0.5 * std::sin (0.0571 * n) * std::sin (0.0023 * n));
        }
        host.setInput (input);
        host.run();
        for (const auto& channel : host.outputs())
            output.insert (output.end(), channel.begin(), channel.end());
    }
    return output;
}

class Lv2BlockLength : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string bundle{ZIREL_LV2_BUNDLE};
        setenv ("LV2_PATH", bundle.substr (0, bundle.find_last_of ('/')).c_str(), 1);
    }
};
} // namespace

TEST_F (Lv2BlockLength, EveryIntegerFormGivesTheBlockLength)
{
    Lv2TestHost common{pluginUri};
    ASSERT_TRUE (common.isRunning());
    const auto expected = render (common);
    ASSERT_EQ (common.outputs().size(), 2u);

    auto energy = 0.0;
    for (const auto sample : expected)
        energy += (double)sample * sample;
    ASSERT_GT (energy, 1.0); // not two silent outputs agreeing

    const struct
    {
        const char* form;
        Lv2TestHost::BlockLengthOption option;
    } cases[]{
        {"8-byte atom:Int, as Audacity 3.2 sends it", {LV2_ATOM__Int, 8, Lv2TestHost::blockSize}},
        {"atom:Long", {LV2_ATOM__Long, 8, Lv2TestHost::blockSize}},
        {"Audacity's default buffer", {LV2_ATOM__Int, 8, 8192}},
        {"Audacity's largest buffer", {LV2_ATOM__Int, 8, 1 << 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.form);
        Lv2TestHost host{pluginUri, 48000.0, c.option};
        ASSERT_TRUE (host.isRunning()) << "refused to instantiate";
        EXPECT_EQ (render (host), expected);
    }
}

TEST_F (Lv2BlockLength, RefusesALengthNoHostCanMean)
{
    // Each of these once reached the allocation of the plug-in's buffers, or was cut to an int.
    const struct
    {
        const char* form;
        Lv2TestHost::BlockLengthOption option;
    } cases[]{
        {"no maxBlockLength", {nullptr, 0, 0}},
        {"zero", {LV2_ATOM__Int, 4, 0}},
        {"negative", {LV2_ATOM__Int, 4, -256}},
        {"negative, 8 bytes", {LV2_ATOM__Int, 8, -1}},
        {"one past Audacity's largest", {LV2_ATOM__Long, 8, (1 << 20) + 1}},
        {"2^32 + 256, which an int cuts to 256", {LV2_ATOM__Long, 8, (int64_t{1} << 32) + 256}},
        {"the largest 64-bit number", {LV2_ATOM__Long, 8, std::numeric_limits<int64_t>::max()}},
        {"2 bytes", {LV2_ATOM__Int, 2, Lv2TestHost::blockSize}},
        {"an integer typed as a string", {LV2_ATOM__String, 4, Lv2TestHost::blockSize}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.form);
        const Lv2TestHost host{pluginUri, 48000.0, c.option};
        EXPECT_FALSE (host.isRunning());
    }
}
