#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Every symbol name the app's views use: the switch catalogue, the overlays, the dropdown,
// the design kit and the settings pages.
const char* const appSymbols[] = {
    // switch catalogue
    "menubar.dock.rectangle",
    "dock.rectangle",
    "eye.slash",
    "menubar.rectangle",
    "rectangle.inset.filled",
    "circle.lefthalf.filled",
    "moon.fill",
    "cup.and.saucer.fill",
    "bell.slash.fill",
    "mic.slash.fill",
    "smallcircle.filled.circle",
    "keyboard",
    "sparkles.tv",
    // dropdown and kit
    "arrow.uturn.backward.circle",
    "checkmark.circle",
    "list.bullet.clipboard",
    "gearshape",
    "power",
    "theatermasks.fill",
    "arrow.down.to.line",
    "checkmark",
    "hand.raised",
    "exclamationmark.triangle",
    "xmark",
    "xmark.circle.fill",
    "chevron.left",
    // settings window
    "theatermasks",
    "bolt.horizontal",
    "switch.2",
    "moon",
    "timer",
    "hourglass",
    "rectangle.dashed",
    "record.circle",
    "dot.radiowaves.left.and.right",
    "video",
    "globe",
    "film",
    "phone",
    "app.badge",
    "minus.circle",
    "cursorarrow.click",
    "eye.trianglebadge.exclamationmark",
    "circle.fill",
    "circle.hexagongrid.fill",
    "photo",
    "drop.halffull",
    "chevron.compact.left",
    "cloud",
    "bubble.left",
    "chart.bar",
    "wifi",
    "circle.dashed",
    "checkmark.seal.fill",
    "chevron.right",
};

TEST(SymbolTest, EveryNameTheAppUsesIsRegisteredToOneGlyph) {
    for (const char* name : appSymbols) {
        const auto glyph = SymbolRegistry::glyphName(name);
        ASSERT_TRUE(glyph) << name;
        // The icon font's ligature resolves to exactly one glyph (a missing one shapes letter by letter).
        EXPECT_EQ(TextEngine::shared().glyphCount(*glyph, SymbolRegistry::fontFamily, 24), 1)
            << name << " → " << *glyph;
    }
    // And nothing registered is unreachable from the font.
    for (const auto& name : SymbolRegistry::registeredNames()) {
        EXPECT_EQ(
            TextEngine::shared().glyphCount(*SymbolRegistry::glyphName(name), SymbolRegistry::fontFamily, 24),
            1)
            << name;
    }
}

double inkCoverage(const Image& image) {
    int inked = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.colorAt({x / image.scale(), y / image.scale()}).alpha > 0.5) {
                ++inked;
            }
        }
    }
    return double(inked) / (image.pixelWidth() * image.pixelHeight());
}

TEST(SymbolTest, KnownAndUnknownNamesBothDrawVisibly) {
    EXPECT_FALSE(SymbolRegistry::glyphName("no.such.symbol"));
    for (const char* name : {"gearshape", "no.such.symbol"}) {
        OffscreenHost host(
            [name] { return Symbol(name).font(Font::system(20)).foregroundStyle(Color::black); },
            {.scale = 2});
        const Image image = host.render();
        EXPECT_NEAR(image.pixelWidth(), 48, 1) << name; // 1.2 × the font size, at 2×
        EXPECT_GT(inkCoverage(image), 0.05) << name;
    }
}

} // namespace
