/*
 * Builds the plug-in's window and keeps it in step with the processor. The knobs, the fader, the
 * bypass and the mono check are tied to their parameters by attachments, while the two mode
 * buttons only write the mode parameter and are lit from it by the timer. A timer tick also moves
 * the waiting scope frames into the stereo field, hands the displays their latest values and
 * renews the explanation in the current language. The constructor creates and adds the controls
 * before it registers tips, titles and key focus, because those steps work on the finished set.
 * The areas stored by resized are the ones paint draws panels in.
 */
#include "editor/OstraneZirelEditor.h"

#include "BinaryData.h"
#include "editor/OstraneFocusOrder.h"
#include "ui/OstranePanelDrawing.h"

#include <cmath>

namespace
{
// Accented letters are written as escapes so the texts survive any compiler's source charset.
juce::String utf8 (const char* text)
{
    // juce::String's plain const char* constructor expects ASCII, so accented text has to come
    // through here. The callers pass u8 literals, which convert to const char* up to C++17; from
    // C++20 they are char8_t and no longer would.
    return juce::String::fromUTF8 (text);
}

// Ties a knob's caption to its parameter, so the constructor can set up the label and the
// attachment from one index.
struct KnobCaption
{
    const char* caption;
    const char* parameterId;
};

// Grid order, matching knobsInOrder.
const std::array<KnobCaption, 8> knobCaptions{{
    {"DETUNE", ParameterIds::detune},
    {"DELAY", ParameterIds::delay},
    {"OFFSET", ParameterIds::offset},
    {"SPREAD", ParameterIds::spread},
    {"MIX", ParameterIds::mix},
    {"LOW CUT", ParameterIds::lowCut},
    {"HIGH CUT", ParameterIds::highCut},
    {"SPACE", ParameterIds::space},
}};

// The English text goes straight into juce::String and has to stay ASCII; the Spanish one passes
// through utf8 where it is used.
struct TipText
{
    const char* english;
    const char* spanish;
};

// Same order as knobCaptions: index 4 is the mix in both. The compiler rejects a ninth entry but
// not a missing or swapped one, which would give a knob null texts or another knob's tip.
const std::array<TipText, 8> knobTips{{
    {"Detune, 0 to 50 cents: how far the copies drift from the original pitch (one flat, one sharp). "
     "Around 8 to 15 is the classic doubling range.",
     u8"Detune, 0 a 50 cent\u00e9simos: cu\u00e1nto se desafinan las copias del tono original (una grave, "
     u8"otra aguda). Entre 8 y 15 es el rango cl\u00e1sico de doble."},
    {"Delay, 3 to 40 ms: how late the copies come after the voice. Short = thickening, long = a clearly "
     "separate double.",
     u8"Delay, 3 a 40 ms: cu\u00e1nto llegan tarde las copias respecto de la voz. Corto = engrosa, largo = "
     u8"un doble claramente separado."},
    {"Offset, 0 to 25 ms: extra delay on the right copy, so the two sides don't arrive together (Haas "
     "effect). It separates left from right.",
     u8"Offset, 0 a 25 ms: retardo extra de la copia derecha, para que los dos lados no lleguen juntos "
     u8"(efecto Haas). Separa izquierda de derecha."},
    {"Spread, 0 to 100 %: how far the copies move to the sides. 0 = both at the centre, 100 = one hard left "
     "and one hard right. Subtle is usually better.",
     u8"Spread, 0 a 100 %: cu\u00e1nto se corren las copias hacia los costados. 0 = las dos al centro, 100 = "
     u8"una a cada lado. Sutil suele andar mejor."},
    {"Mix, 0 to 100 %: how much of the copies you hear. The dry voice goes down a little as the copies come "
     "up, so the overall level stays similar.",
     u8"Mix, 0 a 100 %: cu\u00e1nto se escuchan las copias. La voz seca baja un poco a medida que suben las "
     u8"copias, as\u00ed el nivel total se mantiene parecido."},
    {"Low cut, 20 to 600 Hz: removes the lows from what feeds the copies and the space, so the low end stays "
     "solid in the centre.",
     u8"Low cut, 20 a 600 Hz: saca los graves de lo que alimenta las copias y el ambiente, as\u00ed el grave "
     u8"queda firme en el centro."},
    {"High cut, 2 to 20 kHz: darkens the copies a little so they sit behind the voice and don't double the "
     "sibilance.",
     u8"High cut, 2 a 20 kHz: oscurece un poco las copias para que queden detr\u00e1s de la voz y no "
     u8"dupliquen las sibilancias."},
    {"Space, 0 to 100 %: a short ambience (early reflections) around the voice. Gives air without sounding "
     "like a reverb.",
     u8"Space, 0 a 100 %: un ambiente corto (reflexiones tempranas) alrededor de la voz. Da aire sin sonar a "
     u8"reverb."},
}};

const TipText stereoFieldTip{
    "Stereo field. Top: goniometer of the output (a mono voice is a vertical line, wider is more open). "
    "Middle: the voice and its two copies. Bottom: correlation between channels and how much the level "
    "drops in mono.",
    u8"Campo est\u00e9reo. Arriba: goni\u00f3metro de la salida (una voz mono es una l\u00ednea vertical, "
    u8"m\u00e1s abierto es m\u00e1s ancho). En el medio: la voz y sus dos copias. Abajo: correlaci\u00f3n "
    u8"entre canales y cu\u00e1nto baja el nivel en mono."};

const TipText staticTip{
    "Static: a fixed detune (delay-line pitch shifter). Precise, with the classic micro-pitch sound.",
    u8"Static: desafinaci\u00f3n fija (pitch shifter de l\u00ednea de retardo). Precisa, con el sonido "
    u8"cl\u00e1sico de micro-pitch."};

const TipText driftTip{
    "Drift: the detune floats around the original pitch, like a double recorded on tape. Smoother and more "
    "natural.",
    u8"Drift: la desafinaci\u00f3n va y viene alrededor del tono original, como un doble grabado en cinta. "
    u8"M\u00e1s suave y natural."};

const TipText monoTip{
    "Mono check: listen to the output summed to mono, to see if the voice thins out or caves in.",
    u8"Mono check: escuch\u00e1s la salida sumada a mono, para ver si la voz se adelgaza o se cae."};

// Plain literals are enough for Spanish without accents, since ASCII bytes are the same in UTF-8.
const TipText outputTip{"Output trim, -24 to +12 dB.", "Ganancia de salida, -24 a +12 dB."};

const TipText bypassTip{"Bypass: the audio passes through untouched (the dot goes grey).",
                        "Bypass: el audio pasa sin tocarse (el punto se pone gris)."};

// What a screen reader calls the displays, which show no caption of their own.
const TipText stereoFieldTitle{"Stereo field", u8"Campo est\u00e9reo"};
const TipText vuArcTitle{"VU meter", u8"V\u00fametro"};
const TipText ladderMeterTitle{"Level meter", "Medidor de nivel"};

// Radio group of the two detune-mode buttons.
constexpr int modeButtonGroup = 1;

// The stereo field's value for a screen reader: the read-out's numbers, with the warning its red
// colour gives below a correlation of 0.2.
juce::String fieldValueText (int language, const FieldValues& values)
{
    const auto spanish = language == 1;
    juce::String text;
    text << (spanish ? utf8 (u8"correlaci\u00f3n ") : juce::String ("correlation "))
         << ZirelStereoField::correlationText (values.correlation);

    // The warning uses the stereo field's own test, so the spoken text and the drawing share one
    // limit.
    if (ZirelStereoField::isLowCorrelation (values.correlation))
        text << (spanish ? " (baja)" : " (low)");

    text << (spanish ? ", suma mono " : ", mono sum ") << ZirelStereoField::monoDropText (values.monoDropDb)
         << " dB";

    // With a low correlation and the check on, the English text has the form "correlation N (low),
    // mono sum N dB, MONO CHECK".
    if (values.monoCheckOn)
        text << ", MONO CHECK";

    return text;
}

// The meters' value for a screen reader: the output peak they both show.
juce::String levelValueText (int language, float levelDb)
{
    // One decimal is kept, so -12.34 reads "output -12.3 dB".
    return (language == 1 ? "salida " : "output ") + juce::String ((double)levelDb, 1) + " dB";
}

// A title that follows the language; a screen reader is told it changed.
void retitle (juce::Component& component, const juce::String& title)
{
    component.setTitle (title);

    // The title is stored first, so a reader that reacts to the event already finds the new one.
    // JUCE gives no handler while the component has no native window, as during construction, and
    // then nothing is announced.
    if (auto* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

// The text under the mode buttons: what the mode does, then the reminder about mono.
juce::String explanationText (int language, int mode)
{
    // Mode 0 is Static and any other value gets the Drift text. The limit of 0.2 is written out in
    // both languages, so a change to the stereo field's limit has to be copied here by hand.
    if (language == 1)
        return utf8 (mode == 0 ? u8"STATIC: la desafinaci\u00f3n es fija. Una copia queda grave y la otra "
                                 u8"aguda, siempre lo mismo."
                               : u8"DRIFT: la desafinaci\u00f3n va y viene alrededor del tono, como un "
                                 u8"doble de cinta. DETUNE es el desv\u00edo m\u00e1ximo.") +
               "\n" +
               utf8 (u8"Cuid\u00e1 MONO: si la correlaci\u00f3n baja de 0.2 la voz se adelgaza al sumar.");

    return juce::String (mode == 0 ? "STATIC: the detune is fixed. One copy stays flat and the other sharp, "
                                     "always the same."
                                   : "DRIFT: the detune floats around the pitch, like a tape double. DETUNE "
                                     "is the maximum deviation.") +
           "\nWatch MONO: if the correlation drops below 0.2 the voice thins out when summed.";
}

float rawValue (juce::AudioProcessorValueTreeState& apvts, const char* parameterId)
{
    // The raw value is in the parameter's own units rather than 0 to 1, so a spread of 50 % reads
    // 50. An unknown id gives a null pointer and reads as 0.
    const auto* value = apvts.getRawParameterValue (parameterId);
    return value != nullptr ? value->load() : 0.0f;
}

juce::Image decodeImage (const char* data, int size)
{
    // Data that can't be decoded gives an invalid image, which paint skips.
    return juce::ImageFileFormat::loadFrom (data, (size_t)size);
}
} // namespace

// Children come first, then tips and titles, then the size, key focus and the timer. Moving a step
// up can make it miss children or controls that are not set up yet.
OstraneZirelEditor::OstraneZirelEditor (OstraneZirelProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processorRef (p)
    , lookAndFeel ({juce::Colour (0xff7fffd4), juce::Colour (0xff2bb59b), juce::Colour (0xff5ed6bc)})
    , tooltips (*this)
{
    setLookAndFeel (&lookAndFeel);

    wordmarkImage = decodeImage (BinaryData::Wordmark_png, BinaryData::Wordmark_pngSize);
    emblemImage = decodeImage (BinaryData::Emblem_png, BinaryData::Emblem_pngSize);

    addAndMakeVisible (stereoField);

    auto& apvts = processorRef.apvts;
    const auto knobs = knobsInOrder();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Only a starting size: layoutKnob sets the box again to fit the cell.
        knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 16);
        addAndMakeVisible (knob.slider);

        knob.label.setText (knobCaptions[i].caption, juce::dontSendNotification);
        knob.label.setJustificationType (juce::Justification::centred);
        knob.label.setColour (juce::Label::textColourId, OstranePalette::dimTextColour);
        addAndMakeVisible (knob.label);

        // The attachment gives the slider the parameter's range and current value, then carries
        // changes both ways.
        knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            apvts, knobCaptions[i].parameterId, knob.slider);
    }

    modeTitle.setText ("[ DETUNE MODE ]", juce::dontSendNotification);
    modeTitle.setJustificationType (juce::Justification::centredLeft);
    modeTitle.setColour (juce::Label::textColourId, OstranePalette::textColour);
    addAndMakeVisible (modeTitle);

    // These values are the ones timerCallback compares the mode with when it lights the pills, so
    // the two places have to agree.
    setUpModeButton (staticButton, 0.0f);
    setUpModeButton (driftButton, 1.0f);

    // Unlike the mode buttons this one flips itself on a click, and its attachment passes the new
    // state on to the parameter. Being toggleable also makes it read "On" or "Off".
    monoButton.setClickingTogglesState (true);
    addAndMakeVisible (monoButton);

    infoLabel.setJustificationType (juce::Justification::topLeft);
    infoLabel.setColour (juce::Label::textColourId, OstranePalette::dimTextColour);
    addAndMakeVisible (infoLabel);

    outputSlider.setSliderStyle (juce::Slider::LinearVertical);
    outputSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 18);
    addAndMakeVisible (outputSlider);

    outputTitle.setText ("[ OUTPUT ]", juce::dontSendNotification);
    outputTitle.setJustificationType (juce::Justification::centred);
    outputTitle.setColour (juce::Label::textColourId, OstranePalette::textColour);
    addAndMakeVisible (outputTitle);

    addAndMakeVisible (ladderMeter);
    addAndMakeVisible (vuArc);
    addAndMakeVisible (bypassButton);

    outputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        apvts, ParameterIds::outputTrim, outputSlider);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIds::bypass, bypassButton);
    monoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIds::monoCheck, monoButton);

    addAndMakeVisible (tooltips.langSwitch);

    tooltips.add (stereoField, stereoFieldTip.english, utf8 (stereoFieldTip.spanish));

    // Adding a tip also hands it to the slider's child components, so the text box styles have to
    // be set before this loop.
    for (size_t i = 0; i < knobs.size(); ++i)
        tooltips.add (knobs[i]->slider, knobTips[i].english, utf8 (knobTips[i].spanish));

    tooltips.add (staticButton, staticTip.english, utf8 (staticTip.spanish));
    tooltips.add (driftButton, driftTip.english, utf8 (driftTip.spanish));
    tooltips.add (monoButton, monoTip.english, utf8 (monoTip.spanish));
    tooltips.add (outputSlider, outputTip.english, utf8 (outputTip.spanish));
    tooltips.add (bypassButton, bypassTip.english, utf8 (bypassTip.spanish));

    setUpAccessibleTexts();

    // This calls resized at once, which lays out the controls, so they have to be set up by now.
    // The size lies inside the limits set below.
    setSize (1000, 560);
    setResizable (true, true);
    setResizeLimits (900, 520, 1700, 1000);

    // Comes after the calls that add children, because it walks through them; the corner resizer
    // made by setResizable is one.
    setUpKeyboardAccess();

    // A tick every 33 ms is about 30 updates a second.
    startTimer (33);
}

OstraneZirelEditor::~OstraneZirelEditor()
{
    // Stopped before the members go, so no tick can reach a display or a button that is already
    // destroyed.
    stopTimer();
    // A LookAndFeel must not be destroyed while a component still uses it, and this one is a
    // member of the editor.
    setLookAndFeel (nullptr);
}

// This order is shared by knobCaptions, knobTips, the grid in resized and the reading order. A new
// or moved knob has to change in the arrays too, as they are matched by index alone.
std::array<OstraneZirelEditor::Knob*, 8> OstraneZirelEditor::knobsInOrder() noexcept
{
    return {&detuneKnob, &delayKnob,  &offsetKnob,  &spreadKnob,
            &mixKnob,    &lowCutKnob, &highCutKnob, &spaceKnob};
}

// One list serves both walks: the screen reader's traverser and the keyboard's are built from it,
// and setUpKeyboardAccess numbers its sliders and buttons as tab stops. A new control has to be
// added here to get a tab stop.
std::vector<juce::Component*> OstraneZirelEditor::readingOrder()
{
    std::vector<juce::Component*> order{&vuArc, &stereoField};

    for (auto* knob : knobsInOrder())
        order.push_back (&knob->slider);

    // The explicit element type is needed because pointers to different component classes have no
    // common type to deduce.
    for (auto* component : std::initializer_list<juce::Component*>{&staticButton, &driftButton, &monoButton,
                                                                   &infoLabel, &ladderMeter, &outputSlider,
                                                                   &bypassButton, &tooltips.langSwitch})
        order.push_back (component);

    return order;
}

void OstraneZirelEditor::setUpAccessibleTexts()
{
    setTitle (JucePlugin_Name);

    // A control's title is its caption as the window shows it, in both languages; its description
    // is its tip, which the registry keeps in the current language.
    const auto knobs = knobsInOrder();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->slider.setTitle (knobCaptions[i].caption);
        // The processor owns the parameter and outlives its editor, as the slider's stored pointer
        // requires. An unknown id gives null, and the slider then works without a unit.
        knobs[i]->slider.setParameterScale (processorRef.apvts.getParameter (knobCaptions[i].parameterId));
    }

    outputSlider.setTitle ("OUTPUT");
    outputSlider.setParameterScale (processorRef.apvts.getParameter (ParameterIds::outputTrim));
    staticButton.setTitle (staticButton.getButtonText());
    driftButton.setTitle (driftButton.getButtonText());
    monoButton.setTitle (monoButton.getButtonText());
    bypassButton.setTitle ("BYPASS");
    tooltips.langSwitch.setTitle ("EN / ES");

    // The mode buttons are one choice: a screen reader hears two radio buttons, the lit one checked.
    staticButton.setRadioGroupId (modeButtonGroup, juce::dontSendNotification);
    // A non-zero group is what makes OstranePillButton report a radio button. JUCE also turns the
    // other buttons of a group off when one is lit, which fits timerCallback, as it lights at most
    // one.
    driftButton.setRadioGroupId (modeButtonGroup, juce::dontSendNotification);

    // The captions and the panel titles are already the controls' titles.
    for (auto* knob : knobs)
        knob->label.setAccessible (false);

    // Were these left accessible, a screen reader would read the captions a second time.
    modeTitle.setAccessible (false);
    outputTitle.setAccessible (false);

    // addText runs the function at once, so the three displays have a title before the window is
    // first shown, and again after a flip.
    tooltips.addText ([this] (const juce::String& title) { retitle (stereoField, title); },
                      stereoFieldTitle.english, utf8 (stereoFieldTitle.spanish));
    tooltips.addText ([this] (const juce::String& title) { retitle (vuArc, title); }, vuArcTitle.english,
                      utf8 (vuArcTitle.spanish));
    tooltips.addText ([this] (const juce::String& title) { retitle (ladderMeter, title); },
                      ladderMeterTitle.english, utf8 (ladderMeterTitle.spanish));

    // Made when a screen reader asks, from what the timer last handed the displays.
    stereoField.describeValue = [this]
    { return fieldValueText (tooltips.language, stereoField.getValues()); };
    // Level and language are read when the function is called, so neither a tick nor a flip has to
    // set it again.
    vuArc.describeValue = [this] { return levelValueText (tooltips.language, vuArc.levelDb); };
    ladderMeter.describeValue = [this] { return levelValueText (tooltips.language, ladderMeter.levelDb); };
}

void OstraneZirelEditor::setUpKeyboardAccess()
{
    // One group for a screen reader, walked by createFocusTraverser. Not a keyboard focus
    // container: when the host hands the window the keyboard, JUCE's walk from the window does not
    // enter one, and the editor takes no focus itself. That walk starts at the first control of
    // the explicit order; createKeyboardFocusTraverser goes on from there and wraps at the ends.
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    int tabStop = 0;

    for (auto* component : readingOrder())
    {
        // The reading order also holds displays and a label, which take no keys and so get no tab
        // stop.
        if (dynamic_cast<juce::Slider*> (component) != nullptr ||
            dynamic_cast<juce::Button*> (component) != nullptr)
        {
            component->setWantsKeyboardFocus (true);
            // Counting starts at 1 because JUCE takes 0 as no explicit order. The knobs get 1 to
            // 8, the two modes and the mono check 9 to 11, the fader 12, the bypass 13 and the
            // language switch 14.
            component->setExplicitFocusOrder (++tabStop);
            component->setHasFocusOutline (true);

            // JUCE lays a control's focus mark just above the control and as much on top as it
            // is: on top, it is never hidden by the display beside it (the ladder meter touches
            // the fader). No control overlaps another component, so nothing else changes.
            component->setAlwaysOnTop (true);
        }
    }

    // The editor asks for no keyboard focus (EDITOR_WANTS_KEYBOARD_FOCUS is off), and a click takes
    // none either: after a click on a button the host's keys (Space to play) still reach the host.
    // A number box still takes the keys while one types into it.
    setMouseClickGrabsKeyboardFocus (false);

    // JUCE keeps this flag per component, so setting it on the editor alone would not cover its
    // children. Only direct children are walked; a slider's number box lies one level deeper and
    // keeps its own setting.
    for (auto* child : getChildren())
        child->setMouseClickGrabsKeyboardFocus (false);
}

void OstraneZirelEditor::setUpModeButton (OstranePillButton& button, float modeValue)
{
    // The timer lights the pills from the parameter, so a click only sets the parameter.
    button.setClickingTogglesState (false);
    // modeValue is captured by copy, since the click comes long after this call has returned.
    button.onClick = [this, modeValue]
    {
        // setValueNotifyingHost expects a normalised value, hence the conversion from the plain
        // mode number. Without such a parameter a click does nothing.
        if (auto* mode = processorRef.apvts.getParameter (ParameterIds::mode))
            mode->setValueNotifyingHost (mode->convertTo0to1 (modeValue));
    };
    addAndMakeVisible (button);
}

//==============================================================================
void OstraneZirelEditor::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // Painted from back to front: the plate, its rails and screws, then the panels, with the title
    // and footer text last.
    OstranePanelDrawing::drawBackplate (g, bounds, 14.0f);
    OstranePanelDrawing::drawSideRails (g, bounds);
    OstranePanelDrawing::drawScrews (g, bounds, 12.0f);

    OstranePanelDrawing::drawPanel (g, headerArea.toFloat(), false, 8.0f);
    OstranePanelDrawing::drawPanel (g, fieldPanel.toFloat(), false, 8.0f);
    OstranePanelDrawing::drawPanel (g, knobPanel.toFloat(), true, 8.0f);
    OstranePanelDrawing::drawPanel (g, outputPanel.toFloat(), true, 8.0f);

    // Images are drawn at the context's opacity, which the panels left translucent.
    g.setOpacity (1.0f);

    // A copy, cut from the left as pictures are drawn, so the text moves left when one is missing.
    // In a 1000 by 560 window it starts at x = 32 and is 38 high; the emblem takes 38 + 8 and the
    // wordmark 200 + 18, which puts the text at x = 296.
    auto title = titleArea;

    if (emblemImage.isValid())
    {
        const auto side = juce::jmin (title.getWidth(), title.getHeight());
        g.drawImage (emblemImage,
                     juce::Rectangle<int> (title.getX(), title.getY(), side, title.getHeight()).toFloat(),
                     juce::RectanglePlacement::centred);
        title.removeFromLeft (side);
        title.removeFromLeft (8);
    }

    if (wordmarkImage.isValid())
    {
        // The picture keeps its proportions at the left of this box, but the whole width stays
        // reserved for it.
        const auto width = juce::jmin (title.getWidth(), 200);
        g.drawImage (wordmarkImage,
                     juce::Rectangle<int> (title.getX(), title.getY() + 7, width,
                                           juce::jmax (0, title.getHeight() - 14))
                         .toFloat(),
                     juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        title.removeFromLeft (width);
        title.removeFromLeft (18);
    }

    g.setColour (OstraneLookAndFeel::accentColour);
    g.setFont (lookAndFeel.getDisplayFont (22.0f));
    g.drawText ("ZIREL", title.toFloat(), juce::Justification::centredLeft, true);

    // The maker's web address, without its scheme, on the left of the footer strip; it starts
    // clear of the bottom-left screw head, which reaches x = 25 and would cover its first letter.
    const auto footer = getLocalBounds().removeFromBottom (22).reduced (16, 3);
    g.setColour (OstranePalette::dimTextColour);
    g.setFont (lookAndFeel.getDisplayFont (13.0f));
    // The strip starts at x = 16 and the trim adds 14, so the text begins at 30. An address
    // without "://" gives an empty string and nothing is drawn.
    g.drawText (juce::String (JucePlugin_ManufacturerWebsite).fromFirstOccurrenceOf ("://", false, false),
                footer.withTrimmedLeft (14).toFloat(), juce::Justification::centredLeft, true);
}

void OstraneZirelEditor::resized()
{
    // Centred in the same 22-pixel strip that paint uses for the footer text, so both heights have
    // to change together.
    tooltips.langSwitch.setBounds (getLocalBounds().removeFromBottom (22).withSizeKeepingCentre (60, 17));

    auto area = getLocalBounds().reduced (22, 18);
    // With the margin of 18 this keeps 26 pixels free at the bottom, enough for the footer strip
    // of 22.
    area.removeFromBottom (8);

    headerArea = area.removeFromTop (54);
    area.removeFromTop (8);

    auto header = headerArea.reduced (10, 8);
    bypassButton.setBounds (header.removeFromRight (110));
    vuArc.setBounds (header.removeFromRight (96).reduced (2));
    header.removeFromRight (10);
    titleArea = header;

    // The output and knob panels have fixed widths and the stereo field takes what is left: 388 in
    // a window 1000 wide, 288 at the minimum of 900.
    outputPanel = area.removeFromRight (112);
    area.removeFromRight (8);
    knobPanel = area.removeFromRight (440);
    area.removeFromRight (8);
    fieldPanel = area;

    stereoField.setBounds (fieldPanel.reduced (10));

    auto knobArea = knobPanel.reduced (10);
    // Multiplying first matters, as 64 / 100 alone is 0 in integers. In a window 560 high the area
    // is 434 high, so the grid gets 277 and a cell is 105 by 138.
    const auto grid = knobArea.removeFromTop (knobArea.getHeight() * 64 / 100);
    const auto cellWidth = grid.getWidth() / 4;
    const auto cellHeight = grid.getHeight() / 2;
    const auto knobs = knobsInOrder();

    for (int i = 0; i < (int)knobs.size(); ++i)
    {
        // Four knobs to a row: index 5, the low cut, lands in row 1, column 1.
        const auto row = i / 4;
        const auto column = i % 4;
        layoutKnob (*knobs[(size_t)i], {grid.getX() + column * cellWidth, grid.getY() + row * cellHeight,
                                        cellWidth, cellHeight});
    }

    knobArea.removeFromTop (6);
    modeTitle.setBounds (knobArea.removeFromTop (18));

    auto buttonRow = knobArea.removeFromTop (30);
    const auto buttonWidth = (knobArea.getWidth() - 12) / 3;
    staticButton.setBounds (buttonRow.removeFromLeft (buttonWidth));
    buttonRow.removeFromLeft (6);
    driftButton.setBounds (buttonRow.removeFromLeft (buttonWidth));
    buttonRow.removeFromLeft (6);
    // The last button takes the rest of the row, so a rounded-down width leaves no gap at the
    // right. At 420 wide the three are 136 each.
    monoButton.setBounds (buttonRow);

    knobArea.removeFromTop (6);
    // The explanation gets the height that is left, so it is the part that shrinks or grows with
    // the window.
    infoLabel.setBounds (knobArea);

    auto output = outputPanel.reduced (10);
    outputTitle.setBounds (output.removeFromBottom (20));
    // The meter is cut off after the title, so it and the fader share the same top and bottom.
    ladderMeter.setBounds (output.removeFromLeft (16));
    outputSlider.setBounds (output);
}

bool OstraneZirelEditor::keyPressed (const juce::KeyPress& key)
{
    // JUCE offers a key to the focused component first and then to its parents. A button answers
    // to Return by itself but not to Space, so Space arrives here.
    if (key.getKeyCode() != juce::KeyPress::spaceKey || key.getModifiers().isAnyModifierKeyDown())
        return false;

    // The focused component is looked up for the whole process, so it may belong to another
    // window; isParentOf rules that out. With no button of this editor in focus, the key goes on
    // to the host.
    auto* button = dynamic_cast<juce::Button*> (getCurrentlyFocusedComponent());

    if (button == nullptr || !isParentOf (button))
        return false;

    // triggerClick only posts the click, so onClick runs after this method has returned. Returning
    // true keeps the host from acting on the same Space.
    button->triggerClick();
    return true;
}

std::unique_ptr<juce::ComponentTraverser> OstraneZirelEditor::createFocusTraverser()
{
    // Both traversers get the same list, so Tab and a screen reader move through the controls in
    // the same order.
    return std::make_unique<OstraneFocusOrder> (readingOrder(), OstraneFocusOrder::Walk::screenReader);
}

std::unique_ptr<juce::ComponentTraverser> OstraneZirelEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<OstraneFocusOrder> (readingOrder(), OstraneFocusOrder::Walk::keyboard);
}

void OstraneZirelEditor::layoutKnob (Knob& knob, juce::Rectangle<int> cell)
{
    const auto c = cell.reduced (2);
    auto rest = c;
    rest.removeFromTop (16);

    // The 18 leaves room for the 16-pixel number box and a small gap. A cell of 105 by 138 leaves
    // 101 by 118 below the caption, so the knob is 100. The lower limits of 40 and 56 keep the
    // knob and its number usable in a small cell.
    const auto knobSize = juce::jmax (40, juce::jmin (rest.getHeight() - 18, c.getWidth()));
    const auto textBoxWidth = juce::jmax (56, knobSize);

    knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, 16);
    knob.slider.setBounds (rest.withSizeKeepingCentre (textBoxWidth, knobSize + 18));
    // Placed from the slider's top and not the cell's, so the caption stays close to a knob that
    // doesn't fill its cell.
    knob.label.setBounds (c.getX(), knob.slider.getY() - 16, c.getWidth(), 16);
}

//==============================================================================
void OstraneZirelEditor::timerCallback()
{
    // A backlog is drained completely in one tick, 512 frames at a time.
    std::array<ScopeFrame, OstraneZirelProcessor::scopeReadMax> frames;

    for (;;)
    {
        const auto count = processorRef.readScopeFrames (frames.data());

        if (count > 0)
            stereoField.pushFrames (frames.data(), count);

        // A full read may have left more behind, and a short one means the queue is empty. With
        // 1100 frames waiting the reads give 512, 512 and 76; with 1024 a third read gives 0 and
        // ends the loop.
        if (count < OstraneZirelProcessor::scopeReadMax)
            break;
    }

    auto& apvts = processorRef.apvts;

    FieldValues values;
    // Percentages become fractions here, while the offset stays in milliseconds.
    values.spread = rawValue (apvts, ParameterIds::spread) * 0.01f;
    values.offsetMs = rawValue (apvts, ParameterIds::offset);
    values.space = rawValue (apvts, ParameterIds::space) * 0.01f;
    values.correlation = processorRef.correlation.load();
    values.monoDropDb = processorRef.monoDropDb.load();
    // A switch parameter is stored as a float, so it is compared with the middle of 0 and 1.
    values.monoCheckOn = rawValue (apvts, ParameterIds::monoCheck) > 0.5f;
    stereoField.setValues (values);
    stereoField.repaint();

    // Rounded rather than cut off, so a stored 0.9999 still counts as mode 1.
    const auto mode = (int)std::lround (rawValue (apvts, ParameterIds::mode));
    // Lighting the pills from the parameter also shows changes made by the host or a preset. No
    // notification is sent, since this only mirrors the state.
    staticButton.setToggleState (mode == 0, juce::dontSendNotification);
    driftButton.setToggleState (mode == 1, juce::dontSendNotification);

    // Label::setText repaints only when the text changes.
    infoLabel.setText (explanationText (tooltips.language, mode), juce::dontSendNotification);

    // Loaded once, so both meters and their spoken values show the same peak within a tick.
    const auto level = processorRef.outputPeakDb.load();
    ladderMeter.levelDb = level;
    ladderMeter.repaint();
    vuArc.levelDb = level;
    vuArc.repaint();

    // The bypass light pulses with time while the effect is live.
    bypassButton.repaint();
}
