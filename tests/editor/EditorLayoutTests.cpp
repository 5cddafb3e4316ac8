/*
 * Resizes the real editor and compares where its parts end up with a table of exact pixel
 * rectangles. The first test looks up each table name among the child components, then among the
 * rectangles the editor stores, checks the knob grid by row and column, and ends by making sure no
 * visible child was left out. The second forces a height below the table's smallest to reach the
 * minimum knob size. Both read positions right after setSize, which lays out the children before
 * it returns.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace editortest;

namespace
{
using Rect = juce::Rectangle<int>;

// Where one size puts everything: the fixed items, then the knob grid from its columns and rows.
struct ExpectedLayout
{
    int width, height;
    // A name here must be a key of namedChildren or of storedRectangles; one found in neither
    // makes stored.at throw, which fails the test.
    std::vector<std::pair<std::string, Rect>> items;
    // The x values serve both rows and the y values all four columns, so six numbers place eight
    // sliders.
    std::array<int, 4> sliderX, captionX;
    std::array<int, 2> sliderY, captionY;
    int sliderWidth, sliderHeight, textBoxWidth;
};

// Across the sizes knobPanel stays 440 wide and outputPanel 112, and fieldPanel takes the rest:
// width - 612, so 388, 288 and 1088. Sliders follow the room they get. Grid rows are 138, 126 and
// 279 px apart; 38 px less gives slider widths of 100 and 88, while 241 would not fit columns 105
// px apart and stops at 101. Slider height is the width plus 18: 118, 106 and 119.
const ExpectedLayout layouts[] = {
    {1000,
     560,
     {
         {"langSwitch", {470, 540, 60, 17}},
         {"headerArea", {22, 18, 956, 54}},
         {"bypassButton", {858, 26, 110, 38}},
         {"vuArc", {764, 28, 92, 34}},
         {"titleArea", {32, 26, 720, 38}},
         {"fieldPanel", {22, 80, 388, 454}},
         {"knobPanel", {418, 80, 440, 454}},
         {"outputPanel", {866, 80, 112, 454}},
         {"stereoField", {32, 90, 368, 434}},
         {"modeTitle", {428, 373, 420, 18}},
         {"staticButton", {428, 391, 136, 30}},
         {"driftButton", {570, 391, 136, 30}},
         {"monoButton", {712, 391, 136, 30}},
         {"infoLabel", {428, 427, 420, 97}},
         {"outputTitle", {876, 504, 92, 20}},
         {"ladderMeter", {876, 90, 16, 414}},
         {"outputSlider", {892, 90, 76, 414}},
         {"resizer", {982, 542, 18, 18}},
     },
     {430, 535, 640, 745},
     {430, 535, 640, 745},
     {108, 246},
     {92, 230},
     100,
     118,
     100},
    {900,
     520,
     {
         {"langSwitch", {420, 500, 60, 17}},
         {"headerArea", {22, 18, 856, 54}},
         {"bypassButton", {758, 26, 110, 38}},
         {"vuArc", {664, 28, 92, 34}},
         {"titleArea", {32, 26, 620, 38}},
         {"fieldPanel", {22, 80, 288, 414}},
         {"knobPanel", {318, 80, 440, 414}},
         {"outputPanel", {766, 80, 112, 414}},
         {"stereoField", {32, 90, 268, 394}},
         {"modeTitle", {328, 348, 420, 18}},
         {"staticButton", {328, 366, 136, 30}},
         {"driftButton", {470, 366, 136, 30}},
         {"monoButton", {612, 366, 136, 30}},
         {"infoLabel", {328, 402, 420, 82}},
         {"outputTitle", {776, 464, 92, 20}},
         {"ladderMeter", {776, 90, 16, 374}},
         {"outputSlider", {792, 90, 76, 374}},
         {"resizer", {882, 502, 18, 18}},
     },
     {336, 441, 546, 651},
     {330, 435, 540, 645},
     {108, 234},
     {92, 218},
     88,
     106,
     88},
    {1700,
     1000,
     {
         {"langSwitch", {820, 980, 60, 17}},
         {"headerArea", {22, 18, 1656, 54}},
         {"bypassButton", {1558, 26, 110, 38}},
         {"vuArc", {1464, 28, 92, 34}},
         {"titleArea", {32, 26, 1420, 38}},
         {"fieldPanel", {22, 80, 1088, 894}},
         {"knobPanel", {1118, 80, 440, 894}},
         {"outputPanel", {1566, 80, 112, 894}},
         {"stereoField", {32, 90, 1068, 874}},
         {"modeTitle", {1128, 655, 420, 18}},
         {"staticButton", {1128, 673, 136, 30}},
         {"driftButton", {1270, 673, 136, 30}},
         {"monoButton", {1412, 673, 136, 30}},
         {"infoLabel", {1128, 709, 420, 255}},
         {"outputTitle", {1576, 944, 92, 20}},
         {"ladderMeter", {1576, 90, 16, 854}},
         {"outputSlider", {1592, 90, 76, 854}},
         {"resizer", {1682, 982, 18, 18}},
     },
     {1130, 1235, 1340, 1445},
     {1130, 1235, 1340, 1445},
     {178, 457},
     {162, 441},
     101,
     119,
     101},
};

class EditorLayout : public EditorTest
{
protected:
    // Reading order of the grid, four to a row: the test turns index i into row i / 4 and column i
    // % 4, so reordering this list changes the expected places. Index 6, highCutKnob, is row 1,
    // column 2, with its slider at (640, 246) in the 1000 x 560 layout.
    std::array<OstraneZirelEditor::Knob*, 8> knobs()
    {
        auto& e = *editor;
        return {&e.detuneKnob, &e.delayKnob,  &e.offsetKnob,  &e.spreadKnob,
                &e.mixKnob,    &e.lowCutKnob, &e.highCutKnob, &e.spaceKnob};
    }

    // Finds the corner resizer by its type among the children; null means there is none, which the
    // ASSERT_NE in the test reports.
    juce::Component* resizer()
    {
        for (auto* child : editor->getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                return child;
        return nullptr;
    }

    // The named children of the fixed part of the table.
    std::map<std::string, juce::Component*> namedChildren()
    {
        auto& e = *editor;
        return {{"langSwitch", &e.tooltips.langSwitch},
                {"bypassButton", &e.bypassButton},
                {"vuArc", &e.vuArc},
                {"stereoField", &e.stereoField},
                {"modeTitle", &e.modeTitle},
                {"staticButton", &e.staticButton},
                {"driftButton", &e.driftButton},
                {"monoButton", &e.monoButton},
                {"infoLabel", &e.infoLabel},
                {"outputTitle", &e.outputTitle},
                {"ladderMeter", &e.ladderMeter},
                {"outputSlider", &e.outputSlider},
                {"resizer", resizer()}};
    }

    // These are copies, so they have to be fetched again after each setSize.
    std::map<std::string, Rect> storedRectangles()
    {
        auto& e = *editor;
        return {{"headerArea", e.headerArea},
                {"fieldPanel", e.fieldPanel},
                {"knobPanel", e.knobPanel},
                {"outputPanel", e.outputPanel},
                {"titleArea", e.titleArea}};
    }
};
} // namespace

TEST_F (EditorLayout, EveryChildAndStoredRectangleAtTheInitialAndLimitSizes)
{
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (juce::String (layout.width) + " x " + juce::String (layout.height));
        // The first row is the size the editor opens with, so there the layout made at
        // construction is what gets checked.
        editor->setSize (layout.width, layout.height);

        auto children = namedChildren();
        const auto stored = storedRectangles();
        std::set<juce::Component*> placed;

        for (const auto& [name, expected] : layout.items)
        {
            if (auto child = children.find (name); child != children.end())
            {
                // Ends the test here, before a null resizer is dereferenced on the next line.
                ASSERT_NE (child->second, nullptr) << name;
                EXPECT_EQ (child->second->getBounds(), expected) << name;
                placed.insert (child->second);
            }
            else
            {
                EXPECT_EQ (stored.at (name), expected) << name;
            }
        }

        const auto grid = knobs();
        for (size_t i = 0; i < grid.size(); ++i)
        {
            const auto row = i / 4;
            const auto column = i % 4;
            auto& knob = *grid[i];
            SCOPED_TRACE (knob.label.getText());

            EXPECT_EQ (knob.slider.getBounds(), Rect (layout.sliderX[column], layout.sliderY[row],
                                                      layout.sliderWidth, layout.sliderHeight));
            // Captions stay 101 x 16 while sliders shrink: at 900 x 520 the 88 px slider starts at
            // 336, centred under its caption at 330.
            EXPECT_EQ (knob.label.getBounds(), Rect (layout.captionX[column], layout.captionY[row], 101, 16));
            EXPECT_EQ (knob.slider.getTextBoxWidth(), layout.textBoxWidth);
            EXPECT_EQ (knob.slider.getTextBoxHeight(), 16);
            EXPECT_TRUE (knob.slider.isTextBoxEditable());
            placed.insert (&knob.slider);
            placed.insert (&knob.label);
        }

        // Every visible child has its row in the table.
        for (auto* child : editor->getChildren())
        {
            // Hidden children, such as the tooltip window, have no fixed place and are skipped.
            if (child->isVisible())
            {
                EXPECT_EQ (placed.count (child), 1u) << "unplaced child " << child->getName();
            }
        }
    }
}

TEST_F (EditorLayout, TextBoxNeverNarrowerThan56)
{
    // Only reachable below the resize limits, as a host may force any size.
    editor->setSize (900, 300);

    for (auto* knob : knobs())
    {
        EXPECT_EQ (knob->slider.getTextBoxWidth(), 56) << knob->label.getText();
        EXPECT_EQ (knob->slider.getWidth(), 56);
        // 58 is the 40 px knob plus the 18 px that the table's sliders also have beyond their
        // width: the 16 px number box and 2 px more.
        EXPECT_EQ (knob->slider.getHeight(), 58) << "the knob itself never drops below 40 px";
    }
}
