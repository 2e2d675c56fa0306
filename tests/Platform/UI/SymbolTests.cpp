#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
    "chevron.compact.right",
    "cloud",
    "bubble.left",
    "chart.bar",
    "wifi",
    "circle.dashed",
    "checkmark.seal.fill",
    "chevron.right",
    "command",
    "link",
    "arrow.triangle.2.circlepath",
};

TEST(SymbolTest, EveryNameTheAppUsesIsRegisteredToOneGlyphOrDrawnParts) {
    std::vector<std::string> names(std::begin(appSymbols), std::end(appSymbols));
    // And nothing registered is unreachable from the font.
    const auto registered = SymbolRegistry::registeredNames();
    names.insert(names.end(), registered.begin(), registered.end());
    for (const auto& name : names) {
        const SymbolDefinition* symbol = SymbolRegistry::find(name);
        ASSERT_TRUE(symbol) << name;
        if (symbol->glyph.empty()) {
            EXPECT_FALSE(symbol->parts.empty()) << name;
        } else {
            // The symbol font's ligature resolves to exactly one glyph (a missing one shapes letter by
            // letter).
            EXPECT_EQ(TextEngine::shared().symbolGlyphCount(symbol->glyph), 1)
                << name << " → " << symbol->glyph;
        }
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

double ink(const std::string& name, FontWeight weight = FontWeight::regular) {
    OffscreenHost host(
        [name, weight] { return Symbol(name).font(Font::system(20, weight)).foregroundStyle(Color::black); },
        {.scale = 2});
    return inkCoverage(host.render());
}

// The glyph filled, drawn in the same 24-point box at 2×.
double filledInk(const std::string& glyph) {
    const auto layout = TextEngine::shared().symbol(glyph, 24, FontWeight::regular, true);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 48);
    cairo_surface_set_device_scale(surface, 2, 2);
    cairo_t* cr = cairo_create(surface);
    layout->draw(cr, {12 - layout->size().width / 2, 12 - layout->size().height / 2});
    cairo_destroy(cr);
    return inkCoverage(Image(surface, 2));
}

TEST(SymbolTest, KnownAndUnknownNamesBothDrawVisibly) {
    EXPECT_FALSE(SymbolRegistry::find("no.such.symbol"));
    for (const char* name : {"gearshape", "arrow.uturn.backward.circle", "no.such.symbol"}) {
        OffscreenHost host(
            [name] { return Symbol(name).font(Font::system(20)).foregroundStyle(Color::black); },
            {.scale = 2});
        const Image image = host.render();
        EXPECT_NEAR(image.pixelWidth(), 48, 1) << name; // 1.2 × the font size, at 2×
        EXPECT_GT(inkCoverage(image), 0.05) << name;
    }
}

// The weight the view asks for thickens glyphs and drawn symbols alike.
TEST(SymbolTest, HeavierWeightsInkMore) {
    for (const char* name : {"gearshape", "checkmark.circle", "arrow.uturn.backward.circle"}) {
        const double light = ink(name, FontWeight::light), regular = ink(name),
                     bold = ink(name, FontWeight::bold);
        EXPECT_GT(regular, light * 1.15) << name;
        EXPECT_GT(bold, regular * 1.15) << name;
    }
}

// Outlined by default, filled only for ".fill" names.
TEST(SymbolTest, OutlinedUnlessTheNameSaysFill) {
    for (const char* name : {"theatermasks", "moon"}) {
        EXPECT_GT(ink(name + std::string(".fill")), ink(name) * 1.4) << name;
    }
    // Outline symbols draw clearly less ink than their glyph's filled form.
    for (const char* name : {"checkmark.circle", "exclamationmark.triangle", "keyboard",
                             "list.bullet.clipboard", "bubble.left", "minus.circle"}) {
        EXPECT_LT(ink(name), filledInk(SymbolRegistry::find(name)->glyph) * 0.75) << name;
    }
}

} // namespace
