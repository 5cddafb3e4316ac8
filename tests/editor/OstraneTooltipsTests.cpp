/*
 * Checks how hover tips choose, change and remember their language. The environment gives the
 * settings file, OstraneTooltips reads it once when built, and each click on its language switch
 * flips the language, updates the registered tips and tries to write the choice back. The first
 * tests use a bare parent component, the last ones the whole editor. All share the process
 * environment and a settings file in a test folder, so a test must prepare that file before it
 * builds the object that reads it.
 */
#include "EditorFixture.h"

#include "editor/OstraneTooltips.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace editortest;
using namespace std::string_literals;

namespace
{
// Decodes expected texts as UTF-8, so that accented letters compare equal to what the tips hold.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// A window-less parent with the kinds of component the editor registers.
class OstraneTooltipsTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the configuration folder outlives the components.
    // Each test builds its OstraneTooltips as a local, which is gone before the parent and
    // controls it refers to.
    ScopedConfigFolder config;
    juce::Component parent;
    juce::Slider slider;
    juce::ToggleButton toggle;
};
} // namespace

TEST_F (OstraneTooltipsTest, SettingsFileFollowsTheConfigurationFolderRules)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Only the absolute path matters here: neither of these folders is created.
    const auto home = temp.getChildFile ("zirel-home").getFullPathName();
    const auto xdg = temp.getChildFile ("zirel-xdg").getFullPathName();

    const struct
    {
        // Null means the variable is unset, which differs from set but empty; for XDG_CONFIG_HOME
        // both lead to the HOME fallback.
        const char* xdgConfigHome;
        const char* home;
        // An empty path means there is no settings file at all, as when neither variable gives an
        // absolute folder.
        juce::String expected;
    } table[] = {
        {xdg.toRawUTF8(), home.toRawUTF8(), xdg + "/ostrane/suite-settings.txt"},
        {nullptr, home.toRawUTF8(), home + "/.config/ostrane/suite-settings.txt"},
        {"", home.toRawUTF8(), home + "/.config/ostrane/suite-settings.txt"},
        // A relative value would depend on the host's working folder: it does not count.
        {"relative/config", home.toRawUTF8(), home + "/.config/ostrane/suite-settings.txt"},
        {nullptr, nullptr, {}},
        {"relative/config", "relative/home", {}},
    };

    for (const auto& row : table)
    {
        // Prints null as "(unset)", so that row can be told from the one with an empty value.
        SCOPED_TRACE (juce::String (row.xdgConfigHome ? row.xdgConfigHome : "(unset)") + ", " +
                      (row.home ? row.home : "(unset)"));
        // Named locals keep both values in force until the row ends; temporaries would be gone
        // before the path is asked for.
        ScopedEnvironmentValue xdgValue ("XDG_CONFIG_HOME", row.xdgConfigHome);
        ScopedEnvironmentValue homeValue ("HOME", row.home);

        // The path has to be worked out from the environment on each call: a cached one would
        // repeat the first row's answer.
        EXPECT_EQ (OstraneTooltips::getSettingsFile().getFullPathName(), row.expected);
    }
}

TEST_F (OstraneTooltipsTest, FirstFlipWritesSpanishCreatingTheFolder)
{
    // Makes sure the folder is missing, so that the first write has to create it.
    ASSERT_FALSE (config.settingsFile().getParentDirectory().exists());

    OstraneTooltips tooltips (parent);
    EXPECT_EQ (tooltips.language, 0);
    EXPECT_EQ (tooltips.langSwitch.shownLanguage, 0);
    EXPECT_FALSE (config.settingsFile().exists()) << "only a click writes the file";

    // Calls the handler directly, with no mouse event and no window; the language and the file
    // change before it returns.
    tooltips.langSwitch.onClick();
    EXPECT_EQ (tooltips.language, 1);
    EXPECT_EQ (tooltips.langSwitch.shownLanguage, 1);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (config.settingsFile().loadFileAsData (bytes));
    // The line ending is part of the expected content: a carriage return and a line feed, on every
    // platform.
    EXPECT_EQ (bytes.toString(), "tooltips=es\r\n");

    tooltips.langSwitch.onClick();
    EXPECT_EQ (tooltips.language, 0);
    // The whole text is compared, so this also shows that a flip replaces the file instead of
    // adding a second line.
    EXPECT_EQ (config.readSettings(), "tooltips=en\r\n");
}

TEST_F (OstraneTooltipsTest, StoredTextDecidesTheStartingLanguage)
{
    // Spanish needs the exact text "tooltips=es" in lower case and without spaces, but it may
    // stand anywhere, even in the middle of a line. Everything else, including an empty file,
    // means English.
    const struct
    {
        // A std::string rather than a char pointer, because the last row begins with a zero byte;
        // its s suffix keeps the bytes after it. That text stops at "tooltips=e", one letter short
        // of a match.
        std::string content;
        int language;
    } table[] = {
        {"tooltips=es\r\n", 1},
        {"tooltips=en\r\n", 0},
        {"theme=dark\nvolume=3 tooltips=es; more\n", 1},
        {"TOOLTIPS=ES\r\n", 0},
        {"Tooltips=Es\r\n", 0},
        {"tooltips = es\r\n", 0},
        {"", 0},
        {"\x00\x01garbage\x80\xff tooltips=e"s, 0},
    };

    for (size_t i = 0; i < std::size (table); ++i)
    {
        // The row number is the label, as the content of the last row is not printable text.
        SCOPED_TRACE (i);
        // Has to come before the constructor, the only point in this test at which the file is
        // read.
        config.writeSettings (table[i].content);

        OstraneTooltips tooltips (parent);
        EXPECT_EQ (tooltips.language, table[i].language);
        EXPECT_EQ (tooltips.langSwitch.shownLanguage, table[i].language);
    }
}

// Each row blocks the write in another way, and the flip must still take effect in memory while
// whatever stands in the way stays as it was.
TEST_F (OstraneTooltipsTest, FlipStillWorksWhenTheFileCannotBeWritten)
{
    const auto settings = config.settingsFile();
    const auto ostrane = settings.getParentDirectory();

    const struct
    {
        const char* place;
        // Sets up the obstacle; the lambdas capture settings and ostrane by reference and run
        // while both are still in scope.
        std::function<void()> prepare;
        std::function<void()> expectAfterwards;
    } table[] = {
        {"an empty folder in the file's place", [&] { settings.createDirectory(); },
         [&] { EXPECT_TRUE (settings.isDirectory()) << "the folder is left alone"; }},
        {"a folder with contents in the file's place",
         [&]
         {
             // createDirectory also makes the missing parent folders, so the ostrane folder exists
             // afterwards.
             settings.createDirectory();
             // The file inside would reveal a recursive delete made to clear the path for writing.
             settings.getChildFile ("keep.txt").replaceWithText ("mine");
         },
         [&] { EXPECT_EQ (settings.getChildFile ("keep.txt").loadFileAsString(), "mine"); }},
        {"a plain file where the ostrane folder belongs", [&] { ostrane.replaceWithText ("not a folder"); },
         [&] { EXPECT_EQ (ostrane.loadFileAsString(), "not a folder"); }},
        {"a read-only ostrane folder",
         [&]
         {
             ostrane.createDirectory();
             ostrane.setReadOnly (true);
         },
         [&]
         {
             // Root writes anyway; everyone else gets a failed write that is ignored.
             if (geteuid() != 0)
             {
                 // Permission bits do not stop root, so the check would fail when the tests run as
                 // root, as they often do in containers.
                 EXPECT_FALSE (settings.exists());
             }
         }},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.place);
        // The obstacle is in place before the constructor, so reading must cope with it as well
        // and settle on English.
        row.prepare();

        OstraneTooltips tooltips (parent);
        tooltips.add (slider, "English", "Spanish");
        EXPECT_EQ (tooltips.language, 0);

        tooltips.langSwitch.onClick();
        EXPECT_EQ (tooltips.language, 1);
        EXPECT_EQ (tooltips.langSwitch.shownLanguage, 1);
        // The registered tip has to follow the flip too, not only the language number.
        EXPECT_EQ (slider.getTooltip(), "Spanish");
        row.expectAfterwards();

        // Write permission comes back first, so that anything inside the folder can be removed.
        // The next row then starts from nothing. In the third row ostrane is a plain file, which
        // deleteRecursively removes as well.
        ostrane.setReadOnly (false);
        ostrane.deleteRecursively();
    }
}

TEST_F (OstraneTooltipsTest, WithoutABaseFolderItStaysEnglishAndWritesNothing)
{
    // An empty folder of its own, so that anything written relative to the working folder can be
    // counted afterwards.
    const auto workFolder = config.folder.getChildFile ("cwd");
    workFolder.createDirectory();
    // The working folder belongs to the whole process, so it has to be put back for the tests that
    // follow.
    const auto previousWorkFolder = juce::File::getCurrentWorkingDirectory();
    workFolder.setAsCurrentWorkingDirectory();

    {
        // With a relative value here and no HOME, no absolute base folder is left, which leaves no
        // settings file to read or write.
        ScopedEnvironmentValue xdgValue ("XDG_CONFIG_HOME", "relative-config");
        ScopedEnvironmentValue homeValue ("HOME", nullptr);

        OstraneTooltips tooltips (parent);
        EXPECT_EQ (tooltips.language, 0);
        tooltips.langSwitch.onClick();
        EXPECT_EQ (tooltips.language, 1);
    }

    // Only EXPECT checks come before this, and they do not leave the function, so a failed one
    // cannot skip the restore.
    previousWorkFolder.setAsCurrentWorkingDirectory();
    // A relative path wrongly taken as valid would have left a "relative-config" folder here.
    EXPECT_EQ (workFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Joining an empty base with "/ostrane" would give a folder at the root of the disk.
    EXPECT_FALSE (juce::File ("/ostrane").exists());
}

TEST_F (OstraneTooltipsTest, ANewWindowStartsFromTheLastChoice)
{
    {
        // The inner block destroys this object before the next one is built, so only the file can
        // carry the choice over.
        OstraneTooltips first (parent);
        first.langSwitch.onClick();
    }

    OstraneTooltips second (parent);
    EXPECT_EQ (second.language, 1);
    EXPECT_EQ (second.langSwitch.shownLanguage, 1);
    EXPECT_EQ (second.langSwitch.getTooltip(), utf8 ("Idioma de estos textos de ayuda: inglés / español"));

    // Two windows open at once keep their own language; the file holds the last click.
    OstraneTooltips third (parent);
    // second goes from Spanish back to English and writes that; third read Spanish earlier and
    // must not follow.
    second.langSwitch.onClick();
    EXPECT_EQ (third.language, 1);
    EXPECT_EQ (config.readSettings(), "tooltips=en\r\n");

    // Built after that click, it starts from the file's latest value, although third is still in
    // Spanish.
    OstraneTooltips fourth (parent);
    EXPECT_EQ (fourth.language, 0);
}

TEST_F (OstraneTooltipsTest, EveryTipChangesAtOnceOnAFlip)
{
    OstraneTooltips tooltips (parent);
    tooltips.add (slider, "Slider tip", "Consejo del control");
    // An empty Spanish text stands for "no translation" and must not blank the tip.
    tooltips.add (toggle, "Toggle tip", "");

    const auto english = utf8 ("Language of these hover tips: English / Spanish");
    const auto spanish = utf8 ("Idioma de estos textos de ayuda: inglés / español");

    EXPECT_EQ (tooltips.langSwitch.getTooltip(), english);
    EXPECT_EQ (slider.getTooltip(), "Slider tip");
    EXPECT_EQ (toggle.getTooltip(), "Toggle tip");

    // The tips are read straight after the handler returns, with no timer tick or message loop in
    // between.
    tooltips.langSwitch.onClick();
    EXPECT_EQ (tooltips.langSwitch.getTooltip(), spanish);
    EXPECT_EQ (slider.getTooltip(), "Consejo del control");
    EXPECT_EQ (toggle.getTooltip(), "Toggle tip") << "an empty Spanish text falls back to English";

    tooltips.langSwitch.onClick();
    EXPECT_EQ (tooltips.langSwitch.getTooltip(), english);
    EXPECT_EQ (slider.getTooltip(), "Slider tip");

    // A tip registered while Spanish is in use shows in Spanish at once.
    tooltips.langSwitch.onClick();
    // Three flips have been made by now, English to Spanish, back, and to Spanish again, so add
    // has to pick the Spanish text itself instead of waiting for a fourth.
    juce::Slider late;
    tooltips.add (late, "Late", "Tarde");
    EXPECT_EQ (late.getTooltip(), "Tarde");
}

TEST_F (OstraneTooltipsTest, TheTooltipWindowIsAnInvisibleChildOfTheParent)
{
    OstraneTooltips tooltips (parent);
    // With a parent given, the tooltip window lives inside the editor instead of being a window of
    // its own on the desktop.
    EXPECT_EQ (tooltips.tooltipWindow.getParentComponent(), &parent);
    // EditorLayoutTests relies on this: it demands a place in its table for every visible child of
    // the editor.
    EXPECT_FALSE (tooltips.tooltipWindow.isVisible());
    EXPECT_EQ (tooltips.langSwitch.getName(), "language");
    // The language number is the only state; a button that toggled itself would keep a second one
    // that could disagree with it.
    EXPECT_FALSE (tooltips.langSwitch.getClickingTogglesState());
}

//==============================================================================
using EditorTooltips = EditorTest;

TEST_F (EditorTooltips, TheFifteenTextsInBothLanguages)
{
    auto& e = *editor;

    const struct
    {
        const char* control;
        // The common base of the sliders, buttons and custom components in the table. These
        // references point into the editor and dangle once it is destroyed.
        juce::SettableTooltipClient& client;
        const char* english;
        const char* spanish;
    } table[] = {
        {"langSwitch", e.tooltips.langSwitch, "Language of these hover tips: English / Spanish",
         "Idioma de estos textos de ayuda: inglés / español"},
        {"stereoField", e.stereoField,
         "Stereo field. Top: goniometer of the output (a mono voice is a vertical line, wider is more "
         "open). Middle: the voice and its two copies. Bottom: correlation between channels and how much "
         "the level drops in mono.",
         "Campo estéreo. Arriba: goniómetro de la salida (una voz mono es una línea vertical, más abierto "
         "es más ancho). En el medio: la voz y sus dos copias. Abajo: correlación entre canales y cuánto "
         "baja el nivel en mono."},
        {"detuneKnob", e.detuneKnob.slider,
         "Detune, 0 to 50 cents: how far the copies drift from the original pitch (one flat, one sharp). "
         "Around 8 to 15 is the classic doubling range.",
         "Detune, 0 a 50 centésimos: cuánto se desafinan las copias del tono original (una grave, otra "
         "aguda). Entre 8 y 15 es el rango clásico de doble."},
        {"delayKnob", e.delayKnob.slider,
         "Delay, 3 to 40 ms: how late the copies come after the voice. Short = thickening, long = a "
         "clearly separate double.",
         "Delay, 3 a 40 ms: cuánto llegan tarde las copias respecto de la voz. Corto = engrosa, largo = un "
         "doble claramente separado."},
        {"offsetKnob", e.offsetKnob.slider,
         "Offset, 0 to 25 ms: extra delay on the right copy, so the two sides don't arrive together (Haas "
         "effect). It separates left from right.",
         "Offset, 0 a 25 ms: retardo extra de la copia derecha, para que los dos lados no lleguen juntos "
         "(efecto Haas). Separa izquierda de derecha."},
        {"spreadKnob", e.spreadKnob.slider,
         "Spread, 0 to 100 %: how far the copies move to the sides. 0 = both at the centre, 100 = one hard "
         "left and one hard right. Subtle is usually better.",
         "Spread, 0 a 100 %: cuánto se corren las copias hacia los costados. 0 = las dos al centro, 100 = "
         "una a cada lado. Sutil suele andar mejor."},
        {"mixKnob", e.mixKnob.slider,
         "Mix, 0 to 100 %: how much of the copies you hear. The dry voice goes down a little as the copies "
         "come up, so the overall level stays similar.",
         "Mix, 0 a 100 %: cuánto se escuchan las copias. La voz seca baja un poco a medida que suben las "
         "copias, así el nivel total se mantiene parecido."},
        {"lowCutKnob", e.lowCutKnob.slider,
         "Low cut, 20 to 600 Hz: removes the lows from what feeds the copies and the space, so the low end "
         "stays solid in the centre.",
         "Low cut, 20 a 600 Hz: saca los graves de lo que alimenta las copias y el ambiente, así el grave "
         "queda firme en el centro."},
        {"highCutKnob", e.highCutKnob.slider,
         "High cut, 2 to 20 kHz: darkens the copies a little so they sit behind the voice and don't double "
         "the sibilance.",
         "High cut, 2 a 20 kHz: oscurece un poco las copias para que queden detrás de la voz y no dupliquen "
         "las sibilancias."},
        {"spaceKnob", e.spaceKnob.slider,
         "Space, 0 to 100 %: a short ambience (early reflections) around the voice. Gives air without "
         "sounding like a reverb.",
         "Space, 0 a 100 %: un ambiente corto (reflexiones tempranas) alrededor de la voz. Da aire sin "
         "sonar a reverb."},
        {"staticButton", e.staticButton,
         "Static: a fixed detune (delay-line pitch shifter). Precise, with the classic micro-pitch sound.",
         "Static: desafinación fija (pitch shifter de línea de retardo). Precisa, con el sonido clásico de "
         "micro-pitch."},
        {"driftButton", e.driftButton,
         "Drift: the detune floats around the original pitch, like a double recorded on tape. Smoother and "
         "more natural.",
         "Drift: la desafinación va y viene alrededor del tono original, como un doble grabado en cinta. "
         "Más suave y natural."},
        {"monoButton", e.monoButton,
         "Mono check: listen to the output summed to mono, to see if the voice thins out or caves in.",
         "Mono check: escuchás la salida sumada a mono, para ver si la voz se adelgaza o se cae."},
        {"outputSlider", e.outputSlider, "Output trim, -24 to +12 dB.", "Ganancia de salida, -24 a +12 dB."},
        {"bypassButton", e.bypassButton, "Bypass: the audio passes through untouched (the dot goes grey).",
         "Bypass: el audio pasa sin tocarse (el punto se pone gris)."},
    };

    for (const auto& row : table)
        EXPECT_EQ (row.client.getTooltip(), utf8 (row.english)) << row.control;

    // One click must change every row, so a control that was never registered, or has a wrong
    // second text, fails in the loop below.
    e.tooltips.langSwitch.onClick();

    for (const auto& row : table)
        EXPECT_EQ (row.client.getTooltip(), utf8 (row.spanish)) << row.control;

    // A window opened afterwards reads the choice and shows Spanish from the start.
    editor.reset();
    // The old editor is reset first: assigning directly would build the new one while the old
    // still exists, giving the processor two at once.
    editor = std::make_unique<OstraneZirelEditor> (processor);
    EXPECT_EQ (editor->tooltips.language, 1);
    // Row 12, counted from 0, is monoButton. Only its text is used, since e and the client
    // references belong to the destroyed editor; the control is reached through the new one.
    EXPECT_EQ (editor->monoButton.getTooltip(), utf8 (table[12].spanish));
}

// A slider's number box is a child component with a tip of its own, and that is the tip shown over
// the number. Changing the slider's tip is therefore not enough: this test asks the box itself
// after each flip.
TEST_F (EditorTooltips, NumberBoxesShowTheirControlsTipInTheNewLanguageAtOnce)
{
    // A window that opens in either language and is flipped twice, with no layout in between.
    for (const auto startsInSpanish : {false, true})
    {
        SCOPED_TRACE (startsInSpanish ? "opened in Spanish" : "opened in English");
        // Written before the editor is rebuilt, because the language is read only at construction.
        config.writeSettings (startsInSpanish ? "tooltips=es\r\n" : "tooltips=en\r\n");
        editor.reset();
        editor = std::make_unique<OstraneZirelEditor> (processor);
        auto& e = *editor;

        // Filled again on each pass, as the references must point into the editor just built.
        const struct
        {
            const char* control;
            juce::Slider& slider;
        } controls[] = {
            {"detuneKnob", e.detuneKnob.slider},   {"delayKnob", e.delayKnob.slider},
            {"offsetKnob", e.offsetKnob.slider},   {"spreadKnob", e.spreadKnob.slider},
            {"mixKnob", e.mixKnob.slider},         {"lowCutKnob", e.lowCutKnob.slider},
            {"highCutKnob", e.highCutKnob.slider}, {"spaceKnob", e.spaceKnob.slider},
            {"outputSlider", e.outputSlider},
        };

        // What the tooltip window would ask: the component under the pointer, a few pixels above
        // the bottom edge of the slider, where its number box sits.
        const auto tipOverBox = [] (juce::Slider& slider) -> juce::String
        {
            // Returns the deepest component at that point, in the slider's own coordinates. Four
            // pixels up from the edge falls inside a knob's 16 px box.
            auto* under = slider.getComponentAt (slider.getWidth() / 2, slider.getHeight() - 4);

            // A hit on the slider itself means its box is elsewhere; the marker text then fails
            // the comparison and says why.
            if (under == nullptr || under->getParentComponent() != &slider)
                return "<not the number box>";

            // The box is known only as a Component here, so the cast asks whether it can give a
            // tip at all.
            auto* client = dynamic_cast<juce::TooltipClient*> (under);
            return client != nullptr ? client->getTooltip() : "<no tip>";
        };

        const auto expectEveryBoxFollows = [&]
        {
            for (const auto& row : controls)
            {
                // Without this, an empty tip on both slider and box would count as a match. ASSERT
                // leaves only this lambda, so the test goes on with the next flip.
                ASSERT_TRUE (row.slider.getTooltip().isNotEmpty()) << row.control;
                EXPECT_EQ (tipOverBox (row.slider), row.slider.getTooltip()) << row.control;
            }
        };

        // Plain ASCII, so unlike the other Spanish texts it needs no UTF-8 decoding.
        const auto spanishOutputTip = juce::String ("Ganancia de salida, -24 a +12 dB.");
        // Comparing two truth values covers both passes: the tip is Spanish exactly when the
        // editor opened in Spanish.
        EXPECT_EQ (e.outputSlider.getTooltip() == spanishOutputTip, startsInSpanish);
        expectEveryBoxFollows();

        e.tooltips.langSwitch.onClick();
        EXPECT_EQ (e.outputSlider.getTooltip() == spanishOutputTip, !startsInSpanish);
        expectEveryBoxFollows();

        // The second flip returns to the opening language, which catches a box that is updated
        // only the first time.
        e.tooltips.langSwitch.onClick();
        EXPECT_EQ (e.outputSlider.getTooltip() == spanishOutputTip, startsInSpanish);
        expectEveryBoxFollows();
    }
}
