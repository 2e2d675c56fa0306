#include "Platform/UI/FontLibrary.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

std::shared_ptr<TextLayout> layout(const std::string& text, Environment env = {}) {
    return TextEngine::shared().layout(text, env, std::nullopt);
}

TEST(TextTest, DataIsNeverMarkup) {
    for (const std::string text :
         {"<b>bold</b> & <i>", "&amp; &lt; <span foreground=\"red\">x</span>", "a < b && c > d"}) {
        EXPECT_EQ(layout(text)->shownText(), text);
        // And it renders (no crash, some ink).
        OffscreenHost host([text] { return Text(text); }, {.scale = 1});
        EXPECT_GT(host.render().pixelWidth(), 10);
    }
}

TEST(TextTest, InvalidUtf8RendersWithReplacementCharacters) {
    const std::string broken = std::string("ok \xC3\x28 \xFF\xFE end") + std::string(1, '\0') + "tail";
    const std::string shown = layout(broken)->shownText();
    EXPECT_NE(shown.find("ok "), std::string::npos);
    EXPECT_NE(shown.find("\xEF\xBF\xBD"), std::string::npos); // U+FFFD
    EXPECT_NE(shown.find("end"), std::string::npos);
    OffscreenHost host([broken] { return Text(broken).lineLimit(1).frame(80, 20); }, {.scale = 2});
    EXPECT_EQ(host.render().pixelWidth(), 160);
    EXPECT_EQ(sanitizedUtf8("plain ✓"), "plain ✓");
}

TEST(TextTest, FontSettingsChangeTheShapedText) {
    Environment base;
    base.font = Font::system(13);
    const double plain = layout("Raise the Curtain", base)->size().width;

    Environment tracked = base;
    tracked.tracking = 2;
    // Letter spacing between each pair of the 17 characters.
    EXPECT_NEAR(layout("Raise the Curtain", tracked)->size().width, plain + 16 * 2, 0.5);

    Environment heavy = base;
    heavy.font.weight = FontWeight::heavy;
    EXPECT_GT(layout("Raise the Curtain", heavy)->size().width, plain);

    // Each weight is a face of its own (a missing face would repeat its neighbour's width).
    double previous = 0;
    for (auto w : {FontWeight::light, FontWeight::regular, FontWeight::medium, FontWeight::semibold,
                   FontWeight::bold, FontWeight::heavy, FontWeight::black}) {
        Environment e = base;
        e.font.weight = w;
        const double width = layout("Raise the Curtain", e)->size().width;
        EXPECT_GT(width, previous + 0.1) << int(w);
        previous = width;
    }

    // The condensed cut is narrower than the system font at the same weight, and heavier is wider.
    Environment condensed = heavy;
    condensed.font.width = FontWidth::condensed;
    const double condensedHeavy = layout("STANDBY", condensed)->size().width;
    EXPECT_LT(condensedHeavy, layout("STANDBY", heavy)->size().width * 0.85);
    condensed.font.weight = FontWeight::regular;
    EXPECT_LT(layout("STANDBY", condensed)->size().width, condensedHeavy);

    Environment mono = base;
    mono.font.design = FontDesign::monospaced;
    EXPECT_NEAR(layout("iiii", mono)->size().width, layout("MMMM", mono)->size().width, 0.01);
}

// Every style the views use resolves to a bundled face, never to a fallback.
TEST(TextTest, EveryStyleDrawsInItsBundledFace) {
    const std::filesystem::path fonts = bundledFontsFolder();
    struct Case {
        Font font;
        const char* file;
    };
    const Case cases[] = {
        {Font::system(13, FontWeight::light), "Inter-roman.var.ttf"},
        {Font::system(13), "Inter-roman.var.ttf"},
        {Font::system(13, FontWeight::semibold), "Inter-roman.var.ttf"},
        {Font::system(13, FontWeight::black), "Inter-roman.var.ttf"},
        {Font::system(24, FontWeight::heavy).withWidth(FontWidth::condensed), "MonaSans-Latin.ttf"},
        {Font::system(10, FontWeight::bold).withWidth(FontWidth::condensed), "MonaSans-Latin.ttf"},
        {Font::system(30, FontWeight::semibold, FontDesign::monospaced), "JetBrainsMono-SemiBold.ttf"},
        {Font::system(10, FontWeight::regular, FontDesign::monospaced), "JetBrainsMono-Regular.ttf"},
    };
    for (const auto& c : cases) {
        Environment env;
        env.font = c.font;
        const auto files = TextEngine::shared().fontFiles("Keyboard Locked 1:04:09", env);
        ASSERT_EQ(files.size(), 1u) << c.file;
        EXPECT_EQ(files[0], fonts / c.file);
    }
}

// ⌃ ⌥ ⇧ ⌘ and the other key symbols come from the system font in every style, so a shortcut
// never mixes faces.
TEST(TextTest, KeySymbolsComeFromTheSystemFontInEveryStyle) {
    const std::filesystem::path inter = bundledFontsFolder() / "Inter-roman.var.ttf";
    Environment env;
    EXPECT_EQ(TextEngine::shared().fontFiles("⌃⌥⇧⌘ ↩ ⇥ ← → ↓ ↑ ⇞ ⇟ ↖ ↘ ⌫ ⎋", env),
              std::vector<std::filesystem::path>{inter});
    for (const Font& font : {Font::system(15, FontWeight::heavy).withWidth(FontWidth::condensed),
                             Font::system(10, FontWeight::semibold, FontDesign::monospaced)}) {
        env.font = font;
        const auto files = TextEngine::shared().fontFiles("Started with ⌃⌥⇧⌘S", env);
        ASSERT_EQ(files.size(), 3u);
        EXPECT_NE(files[0], inter);
        EXPECT_EQ(files[1], inter);
        EXPECT_EQ(files[2], files[0]);
    }
}

TEST(TextTest, MonospacedDigitsLineUp) {
    Environment env;
    env.font = Font::system(30, FontWeight::semibold);
    const double ones = layout("1:11", env)->size().width, eights = layout("8:88", env)->size().width;
    EXPECT_GT(std::abs(ones - eights), 0.5); // proportional digits differ
    env.monospacedDigit = true;
    EXPECT_NEAR(layout("1:11", env)->size().width, layout("8:88", env)->size().width, 0.01);
    env.monospacedDigit = false;
    env.font = env.font.monospacedDigit();
    EXPECT_NEAR(layout("1:11", env)->size().width, layout("8:88", env)->size().width, 0.01);
}

TEST(TextTest, UpperCaseShowsCapitals) {
    Environment env;
    env.textCase = TextCase::uppercase;
    EXPECT_NEAR(layout("Cue list · set", env)->size().width, layout("CUE LIST · SET")->size().width, 0.01);
    ViewHost host([] { return Text("Cue list").textCase(TextCase::uppercase); });
    ASSERT_EQ(host.semantics().size(), 1u);
    EXPECT_EQ(host.semantics()[0].text, "CUE LIST");
}

} // namespace

// A paragraph far wider than Pango's 32-bit units hold on one line (here some 3 million points)
// still wraps at the width it is given, every line in it, and without a width it wraps at a width
// Pango can hold rather than overflowing to nothing.
TEST(TextTest, AParagraphWiderThanPangoCanMeasureWrapsWhole) {
    std::string text;
    for (int i = 0; i < 60000; ++i) {
        text += i % 3 == 0 ? "curtains " : i % 3 == 1 ? "rehearsal " : "the ";
    }
    Environment env;
    env.font = Font::system(12);
    env.multilineTextAlignment = TextAlignment::center;
    const auto wrapped = TextEngine::shared().layout(text, env, 368.0);
    EXPECT_GT(wrapped->size().width, 300);
    EXPECT_LE(wrapped->size().width, 368);
    EXPECT_GT(wrapped->lineCount(), 6000);
    EXPECT_NEAR(wrapped->size().height, wrapped->lineCount() * 14.5, wrapped->lineCount());
    const auto unwrapped = layout(text, env);
    EXPECT_GT(unwrapped->size().width, 900000);
    EXPECT_GT(unwrapped->lineCount(), 1);
}
