#include "Lv2ScratchTest.h"
#include "Lv2TestHost.h"
#include "plugin/ParameterTable.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

// Parameter values as an LV2 host learns and sets them: patch messages on the atom ports, presets
// and states through lilv, the bundle from the build only.
namespace
{
const std::string pluginUri{ZIREL_LV2_URI};

std::string parameterUri (const char* id)
{
    return pluginUri + ":" + id;
}

using Entry = std::decay_t<decltype (parameterTable[0])>;

float offDefault (const Entry& entry)
{
    return entry.defaultValue != entry.maximum ? entry.maximum : entry.minimum;
}

float atDefault (const Entry& entry)
{
    return entry.defaultValue;
}

// The value of every parameter, and nothing else, as the plug-in announced them.
void expectEveryValue (const Lv2TestHost::Values& values, float (*expected) (const Entry&))
{
    EXPECT_EQ (values.size(), parameterTable.size());
    for (const auto& entry : parameterTable)
    {
        SCOPED_TRACE (entry.id);
        const auto it = values.find (parameterUri (entry.id));
        ASSERT_NE (it, values.end()) << "not announced";
        EXPECT_NEAR (it->second.value, expected (entry),
                     1.0e-4f * std::max (1.0f, std::abs (expected (entry))));
    }
}

class Lv2Parameters : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { findOnlyTheBuiltBundle(); }

    void SetUp() override { ASSERT_TRUE (host.isRunning()); }

    void moveEveryParameterOffItsDefault()
    {
        for (const auto& entry : parameterTable)
            host.setParameter (parameterUri (entry.id), offDefault (entry));
        host.run();
        host.requestValues();
        expectEveryValue (host.run(), offDefault);
    }

    Lv2TestHost host{pluginUri};
};
} // namespace

const std::map<ParameterKind, std::string> rangeOfKind{{ParameterKind::continuous, LV2_ATOM__Float},
                                                       {ParameterKind::choice, LV2_ATOM__Int},
                                                       {ParameterKind::toggle, LV2_ATOM__Bool}};

TEST_F (Lv2Parameters, DescribesTheTogglesAsSwitchesAndModeAsATwoWayChoice)
{
    // Port properties apply to ports only: a parameter is a switch by its boolean range, a choice
    // by its integer range with a labelled scale point for each value.
    for (const auto& entry : parameterTable)
    {
        SCOPED_TRACE (entry.id);
        EXPECT_EQ (host.rangeOf (parameterUri (entry.id)), rangeOfKind.at (entry.kind));
    }

    const std::map<float, std::string> choices{{0.0f, modeChoices[0]}, {1.0f, modeChoices[1]}};
    EXPECT_EQ (host.scalePointsOf (parameterUri (ParameterIds::mode)), choices);
    for (const auto* id : {ParameterIds::monoCheck, ParameterIds::bypass})
        EXPECT_EQ (host.scalePointsOf (parameterUri (id)),
                   (std::map<float, std::string>{{0.0f, "Off"}, {1.0f, "On"}}))
            << id;
}

TEST_F (Lv2Parameters, AnnouncesEveryValueAfterInstantiationTypedAsItsRange)
{
    // A host reads a value of another type than the declared range wrongly, or not at all.
    const auto values = host.run();
    expectEveryValue (values, atDefault);
    for (const auto& entry : parameterTable)
    {
        SCOPED_TRACE (entry.id);
        const auto uri = parameterUri (entry.id);
        ASSERT_EQ (values.count (uri), 1u);
        EXPECT_EQ (values.at (uri).type, rangeOfKind.at (entry.kind));
    }

    EXPECT_TRUE (host.run().empty()) << "announced again unasked";
}

TEST_F (Lv2Parameters, AnswersPatchGetWithTheCurrentValues)
{
    host.run();
    moveEveryParameterOffItsDefault(); // asks for all of them

    struct Case
    {
        const char* what;
        std::string property;
        std::vector<std::string> answered;
    };
    const Case cases[]{
        {"one parameter", parameterUri (ParameterIds::lowCut), {parameterUri (ParameterIds::lowCut)}},
        {"a property the plug-in does not have", parameterUri ("nonesuch"), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.requestValues (c.property);
        const auto values = host.run();
        std::vector<std::string> answered;
        for (const auto& [uri, value] : values)
            answered.push_back (uri);
        EXPECT_EQ (answered, c.answered);
    }
}

TEST_F (Lv2Parameters, AnnouncesTheValuesOfARestoredState)
{
    host.run();
    moveEveryParameterOffItsDefault();
    const auto saved = host.saveState();
    ASSERT_NE (saved, nullptr);

    for (const auto& entry : parameterTable)
        host.setParameter (parameterUri (entry.id), entry.defaultValue);
    host.run();

    // Unasked, so that a host learns them even if it sends no patch:Get after restoring; and again
    // when it asks.
    host.restoreState (saved);
    expectEveryValue (host.run(), offDefault);
    host.requestValues();
    expectEveryValue (host.run(), offDefault);
}

TEST_F (Lv2Parameters, DefaultPresetSetsEveryParameterToItsDefault)
{
    const auto presets = host.presets();
    ASSERT_EQ (presets.count ("Default"), 1u);

    host.run();
    moveEveryParameterOffItsDefault();

    ASSERT_TRUE (host.applyPreset (presets.at ("Default")));
    expectEveryValue (host.run(), atDefault);
    host.requestValues();
    expectEveryValue (host.run(), atDefault);
}
