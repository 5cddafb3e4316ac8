/*
 * Keeps the recent scope frames and the current field values, and paints them as three stacked
 * views. pushFrames writes a ring buffer that only the goniometer reads; setValues stores the
 * numbers together with the texts formatted from them, which the voices and correlation views
 * draw. paint computes one layout and passes it to all three views, so their bands agree. Nothing
 * here locks, so pushing, setting and painting must happen on the same thread.
 */
#include "ui/ZirelStereoField.h"

#include "ui/OstraneLookAndFeel.h"
#include "ui/OstranePalette.h"
#include "ui/OstraneReadOnlyValue.h"

namespace
{
// Rotation of left/right into mid/side, times the fixed display gain (no automatic gain).
constexpr float rotation = 0.7071f;
constexpr float displayGain = 2.4f;

// Below this correlation a voice thins out when summed to mono; the editor's info text names it too.
constexpr float lowCorrelationLimit = 0.2f;
} // namespace

ZirelStereoField::ZirelStereoField()
{
    // Formats the texts for the default values, so a paint before the first outside call already
    // has a caption and a read-out.
    setValues (values);
}

void ZirelStereoField::pushFrames (const ScopeFrame* frames, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Once the buffer is full, historyWrite points at the oldest frame, so each new one
        // replaces it and the count stays at the capacity.
        history[(size_t)historyWrite] = frames[i];
        historyWrite = (historyWrite + 1) % historyCapacity;
        historyCount = std::min (historyCount + 1, historyCapacity);
    }
}

void ZirelStereoField::setValues (const FieldValues& newValues)
{
    // The numbers and the two texts must change together: the shapes are drawn from values, the
    // printed figures from the strings.
    values = newValues;
    caption = captionText (values.offsetMs);
    readOut = readOutText (values);
}

ScopeFrame ZirelStereoField::getHistoryFrame (int age) const noexcept
{
    jassert (age >= 0 && age < historyCount);

    // Where the assertion is compiled out, an age outside the history still gives a default frame
    // instead of a read from an unrelated slot.
    if (age < 0 || age >= historyCount)
        return {};

    // The oldest frame sits historyCount slots behind the write position. That difference can be
    // negative, and % would keep the sign, so a multiple of the capacity is added first. With
    // historyWrite 5 and a full buffer, age 0 gives (5 - 700 + 0 + 1400) % 700 = 5, the slot to be
    // overwritten next.
    return history[(size_t)((historyWrite - historyCount + age + 2 * historyCapacity) % historyCapacity)];
}

ZirelStereoField::Layout ZirelStereoField::layoutFor (int width, int height) noexcept
{
    Layout layout;
    layout.contentWidth = (float)std::max (width - 28, 0);

    // Height left between the 10 px top and bottom margins, handed out from the bottom up.
    auto available = (float)std::max (height - 20, 0);

    // Each band and gap takes at most what is left, so no height goes negative. At a height of
    // 200, 180 is available: the bottom band gets 54 from y = 136, the middle one 58 from y = 72,
    // and the goniometer the last 56. At a height of 60 the bottom band takes all 40 and the
    // others get nothing.
    layout.bottomHeight = std::min (available, 54.0f);
    layout.bottomTop = 10.0f + available - layout.bottomHeight;
    available -= layout.bottomHeight;
    available -= std::min (available, 6.0f);

    layout.midHeight = std::min (available, 58.0f);
    layout.midTop = 10.0f + available - layout.midHeight;
    available -= layout.midHeight;
    available -= std::min (available, 6.0f);

    layout.gonioHeight = available;
    return layout;
}

ZirelStereoField::StageGeometry ZirelStereoField::stageFor (int width, float spread) noexcept
{
    StageGeometry stage;
    stage.left = 30.0f;
    stage.right = (float)std::max (width - 40, 0) + 10.0f;
    stage.centre = (stage.right + stage.left) / 2.0f;

    // A spread of 0 puts both copies on the centre and 1 puts them at the ends of the line. At
    // width 400 the line runs from 30 to 370, so a spread of 0.5 places the copies at 115 and 285.
    const auto halfSpan = (stage.right - stage.left) / 2.0f * spread;
    stage.leftCopy = stage.centre - halfSpan;
    stage.rightCopy = stage.centre + halfSpan;
    return stage;
}

juce::Point<float> ZirelStereoField::plotPosition (ScopeFrame frame) noexcept
{
    // A frame with only the left channel at 0.2 gives mid 0.34 and side -0.34, which lies on the
    // upper left diagonal, towards the L label. Equal channels give side 0, a point on the
    // vertical axis.
    auto mid = (frame.left + frame.right) * rotation * displayGain;
    auto side = (frame.right - frame.left) * rotation * displayGain;

    const auto length = std::sqrt (mid * mid + side * side);

    // Dividing both parts by the length keeps the direction, so a loud frame still shows its place
    // in the stereo image. Equal channels reach the circle at about 0.295 each.
    if (length > 1.0f)
    {
        mid /= length;
        side /= length;
    }

    return {side, mid};
}

float ZirelStereoField::pointAlpha (int age, int count) noexcept
{
    // The divisor is at least 1, so a single frame does not divide by zero; it gets the lowest
    // alpha. Squaring keeps older points faint: halfway through the history the alpha is only
    // about 0.20.
    const auto t = (float)age / (float)std::max (count - 1, 1);
    return 0.06f + 0.55f * t * t;
}

bool ZirelStereoField::isLowCorrelation (float correlation) noexcept
{
    return correlation < lowCorrelationLimit;
}

juce::String ZirelStereoField::captionText (float offsetMs)
{
    return "VOICE + 2 COPIES   OFFSET " + juce::String ((double)offsetMs, 1) + " ms";
}

juce::String ZirelStereoField::correlationText (float correlation)
{
    auto clamped = juce::jlimit (-1.0f, 1.0f, correlation);

    // A negative zero counts as zero; printed as it is, it would read "+-0.00".
    if (clamped == 0.0f)
        clamped = 0.0f;

    // The string conversion writes no plus sign, so it is added here: 0.874 reads "+0.87", and 1.3
    // is clamped to "+1.00".
    return (clamped >= 0.0f ? "+" : "") + juce::String ((double)clamped, 2);
}

juce::String ZirelStereoField::monoDropText (float monoDropDb)
{
    return juce::String ((double)monoDropDb, 1);
}

juce::String ZirelStereoField::readOutText (const FieldValues& fieldValues)
{
    juce::String text;
    text << correlationText (fieldValues.correlation) << "     MONO SUM "
         << monoDropText (fieldValues.monoDropDb) << " dB";

    if (fieldValues.monoCheckOn)
        text << "     [ MONO CHECK ]";

    return text;
}

std::unique_ptr<juce::AccessibilityHandler> ZirelStereoField::createAccessibilityHandler()
{
    // A picture of the output with its numbers as the text alternative.
    return OstraneReadOnlyValue::createDisplayHandler (*this, juce::AccessibilityRole::image, describeValue);
}

void ZirelStereoField::paint (juce::Graphics& g)
{
    g.setColour (OstranePalette::trackColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    const auto layout = layoutFor (getWidth(), getHeight());
    paintGoniometer (g, layout);
    paintVoices (g, layout);
    paintCorrelation (g, layout);
}

void ZirelStereoField::paintGoniometer (juce::Graphics& g, const Layout& layout) const
{
    const auto size = std::min (layout.gonioHeight, layout.contentWidth);

    // A component too short for the goniometer shows none of it, not even its labels.
    if (size <= 0.0f)
        return;

    // The goniometer is a square, centred in its band both ways; 14 is half of the 28 px that
    // layoutFor takes off the width.
    const auto gx = 14.0f + (layout.contentWidth - size) / 2.0f;
    const auto gy = 10.0f + (layout.gonioHeight - size) / 2.0f;
    const auto cx = gx + size / 2.0f;
    const auto cy = gy + size / 2.0f;
    // The plot radius is 2 px less than the disc's, so points pulled onto the unit circle still
    // land inside the outline.
    const auto radius = std::max (size / 2.0f - 4.0f, 0.0f);
    // The x and y distance from the centre to a point on the circle at 45 degrees, used for the
    // diagonals and for placing L and R.
    const auto k = 0.7071f * radius;

    const auto discSize = std::max (size - 4.0f, 0.0f);
    const juce::Rectangle<float> disc (gx + 2.0f, gy + 2.0f, discSize, discSize);
    g.setColour (OstranePalette::backgroundColour);
    g.fillEllipse (disc);
    g.setColour (OstranePalette::dimTextColour.withAlpha (0.35f));
    g.drawEllipse (disc, 1.0f);

    g.setColour (OstranePalette::dimTextColour.withAlpha (0.22f));
    g.drawLine (cx, gy + 4.0f, cx, gy + size - 4.0f, 1.0f);
    g.drawLine (gx + 4.0f, cy, gx + size - 4.0f, cy, 1.0f);
    g.drawLine (cx - k, cy + k, cx + k, cy - k, 1.0f);
    g.drawLine (cx - k, cy - k, cx + k, cy + k, 1.0f);

    g.setColour (OstranePalette::dimTextColour);
    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 13.0f));
    g.drawText ("L", juce::Rectangle<float> (cx - k - 14.0f, cy - k - 16.0f, 16.0f, 14.0f),
                juce::Justification::centred, true);
    g.drawText ("R", juce::Rectangle<float> (cx + k - 2.0f, cy - k - 16.0f, 16.0f, 14.0f),
                juce::Justification::centred, true);
    g.drawText ("M", juce::Rectangle<float> (cx - 8.0f, gy - 2.0f, 16.0f, 14.0f),
                juce::Justification::centred, true);

    // Oldest first, so the newest points end up on top.
    const auto accent = OstraneLookAndFeel::accentColour;

    for (int age = 0; age < historyCount; ++age)
    {
        // The same index calculation as in getHistoryFrame; the loop already keeps age in range.
        // Change the two together.
        const auto& frame =
            history[(size_t)((historyWrite - historyCount + age + 2 * historyCapacity) % historyCapacity)];
        const auto position = plotPosition (frame);
        g.setColour (accent.withAlpha (pointAlpha (age, historyCount)));
        // The mid is subtracted because it points up while screen y grows downwards.
        g.fillRect (juce::Rectangle<float> (cx + position.x * radius - 1.0f, cy - position.y * radius - 1.0f,
                                            2.2f, 2.2f));
    }
}

void ZirelStereoField::paintVoices (juce::Graphics& g, const Layout& layout) const
{
    const auto stage = stageFor (getWidth(), values.spread);
    const auto baseline = layout.midTop + 22.0f;
    const auto accent = OstraneLookAndFeel::accentColour;

    g.setColour (OstranePalette::dimTextColour.withAlpha (0.55f));
    g.drawLine (stage.left, baseline, stage.right, baseline, 1.5f);

    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 13.0f));
    g.drawText ("L", juce::Rectangle<float> (20.0f, baseline + 6.0f, 20.0f, 14.0f),
                juce::Justification::centred, true);
    g.drawText ("R", juce::Rectangle<float> (stage.right - 10.0f, baseline + 6.0f, 20.0f, 14.0f),
                juce::Justification::centred, true);

    // The alpha starts at 0.1, so without this threshold a faint band would remain with no space
    // at all. It rises to 0.2 at a space of 0.5 and 0.3 at 1.
    if (values.space > 0.01f)
    {
        g.setColour (accent.withAlpha (0.1f + 0.2f * values.space));
        // Below a component width of 60 px the line's right end falls left of its left end, so the
        // width is held at zero.
        g.fillRoundedRectangle (juce::Rectangle<float> (stage.left, baseline - 12.0f,
                                                        std::max (stage.right - stage.left, 0.0f), 24.0f),
                                12.0f);
    }

    // The copies go under the voice: at a spread of 0 its 18 px dot covers both 14 px ones.
    g.setColour (accent);
    g.fillEllipse (stage.leftCopy - 7.0f, baseline - 7.0f, 14.0f, 14.0f);
    g.fillEllipse (stage.rightCopy - 7.0f, baseline - 7.0f, 14.0f, 14.0f);

    g.setColour (OstranePalette::textColour);
    g.fillEllipse (stage.centre - 9.0f, baseline - 9.0f, 18.0f, 18.0f);
    g.setColour (OstranePalette::backgroundColour);
    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 12.0f));
    g.drawText ("V", juce::Rectangle<float> (stage.centre - 9.0f, baseline - 8.0f, 18.0f, 16.0f),
                juce::Justification::centred, true);

    const auto captionHeight = std::min (layout.midHeight, 16.0f);
    g.setColour (OstranePalette::dimTextColour);
    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 13.0f));
    g.drawText (caption,
                juce::Rectangle<float> (20.0f, layout.midTop + layout.midHeight - captionHeight,
                                        (float)std::max (getWidth() - 40, 0), captionHeight),
                juce::Justification::centred, true);
}

void ZirelStereoField::paintCorrelation (juce::Graphics& g, const Layout& layout) const
{
    const auto top = layout.bottomTop;
    const auto height = layout.bottomHeight;
    const auto titleHeight = std::min (height, 16.0f);

    // This font also serves the read-out at the end of the method, where only the colour is set
    // again.
    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 14.0f));
    g.setColour (OstranePalette::dimTextColour);
    g.drawText ("CORRELATION", juce::Rectangle<float> (14.0f, top, layout.contentWidth, titleHeight),
                juce::Justification::centredLeft, true);

    // A full 54 px band splits into 16 for the title, 14 for the bar row and 24 for the read-out.
    // The bar is 8 px high with 3 px above and below, which the value marker fills.
    const auto barRowHeight = std::min (height - titleHeight, 14.0f);
    const auto barTop = top + titleHeight + 3.0f;
    const auto barWidth = std::max (layout.contentWidth - 4.0f, 0.0f);
    const auto barHeight = std::max (barRowHeight - 6.0f, 0.0f);

    g.setColour (OstranePalette::backgroundColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (16.0f, barTop, barWidth, barHeight), 3.0f);

    const auto centreX = 16.0f + barWidth / 2.0f;
    g.setColour (OstranePalette::dimTextColour.withAlpha (0.5f));
    g.drawLine (centreX, barTop - 2.0f, centreX, barTop + barHeight + 2.0f, 1.0f);

    // Clamped so that the marker stays on the bar even if the value strays beyond ±1.
    const auto correlation = juce::jlimit (-1.0f, 1.0f, values.correlation);
    // Maps -1 to the bar's left end, 0 to its centre and +1 to its right end. On a 200 px bar the
    // centre is at 116; 0.5 gives 166 and -0.5 gives 66, so the fill may start on either side,
    // hence the minimum and the absolute width below.
    const auto valueX = 16.0f + (0.5f * correlation + 0.5f) * barWidth;
    // The limit itself is not low: 0.2 keeps the accent, while 0.1 turns the fill and the read-out
    // to the alert colour, though its fill still lies right of the centre.
    const auto low = isLowCorrelation (correlation);

    g.setColour (low ? OstranePalette::alertColour : OstraneLookAndFeel::accentColour);
    g.fillRoundedRectangle (
        juce::Rectangle<float> (std::min (valueX, centreX), barTop, std::abs (valueX - centreX), barHeight),
        3.0f);

    g.setColour (OstranePalette::textColour);
    g.fillRect (juce::Rectangle<float> (valueX - 1.5f, barTop - 3.0f, 3.0f, barHeight + 6.0f));

    g.setColour (low ? OstranePalette::alertColour : OstranePalette::textColour);
    g.drawText (readOut,
                juce::Rectangle<float> (14.0f, top + titleHeight + barRowHeight, layout.contentWidth,
                                        height - titleHeight - barRowHeight),
                juce::Justification::centredLeft, true);
}
