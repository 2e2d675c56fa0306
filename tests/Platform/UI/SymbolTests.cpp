#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/Symbols.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <cairo.h>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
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
        EXPECT_FALSE(symbol->glyphs.empty() && symbol->parts.empty()) << name;
        for (const SymbolGlyph& piece : symbol->glyphs) {
            // The symbol font's ligature resolves to exactly one glyph (a missing one shapes letter by
            // letter).
            EXPECT_EQ(TextEngine::shared().symbolGlyphCount(piece.ligature), 1)
                << name << " → " << piece.ligature;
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

Image symbolImage(const std::string& name, FontWeight weight = FontWeight::regular, double size = 20) {
    OffscreenHost host(
        [name, weight, size] {
            return Symbol(name).font(Font::system(size, weight)).foregroundStyle(Color::black);
        },
        {.scale = 2});
    return host.render();
}

double ink(const std::string& name, FontWeight weight = FontWeight::regular, double size = 20) {
    return inkCoverage(symbolImage(name, weight, size));
}

// One glyph of the symbol font alone, drawn in the same 24-point box at 2×.
Image glyphImage(const std::string& glyph, bool filled) {
    const auto layout = TextEngine::shared().symbol(glyph, 24, FontWeight::regular, filled);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 48);
    cairo_surface_set_device_scale(surface, 2, 2);
    cairo_t* cr = cairo_create(surface);
    layout->draw(cr, {12 - layout->size().width / 2, 12 - layout->size().height / 2});
    cairo_destroy(cr);
    return Image(surface, 2);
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

// A badged or composed symbol is more than its base glyph: the eye carries its warning, the set its
// sparkles, the switch its twin.
TEST(SymbolTest, ComposedSymbolsDrawMoreThanTheirBaseGlyph) {
    for (const char* name : {"eye.trianglebadge.exclamationmark", "sparkles.tv", "switch.2"}) {
        const Image composed = symbolImage(name);
        const Image base = glyphImage(SymbolRegistry::find(name)->glyphs.front().ligature, false);
        ASSERT_EQ(composed.pixelWidth(), base.pixelWidth()) << name;
        int differing = 0;
        for (int y = 0; y < base.pixelHeight(); ++y) {
            for (int x = 0; x < base.pixelWidth(); ++x) {
                const Point at{x / 2.0, y / 2.0};
                differing += (composed.colorAt(at).alpha > 0.5) != (base.colorAt(at).alpha > 0.5);
            }
        }
        EXPECT_GT(differing, base.pixelWidth() * base.pixelHeight() / 40) << name;
    }
}

// Beside small text a symbol is drawn a step heavier, so its strokes keep their weight.
TEST(SymbolTest, SmallSymbolsInkRelativelyMore) {
    for (const char* name : {"gearshape", "checkmark.circle", "arrow.uturn.backward.circle"}) {
        EXPECT_GT(ink(name, FontWeight::regular, 12), ink(name, FontWeight::regular, 13) * 1.08) << name;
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
        EXPECT_LT(ink(name),
                  inkCoverage(glyphImage(SymbolRegistry::find(name)->glyphs.front().ligature, true)) * 0.75)
            << name;
    }
}

// Drawn symbols keep what makes them read: the dashed circle its gaps at every weight, the two
// arrows round a circle their heads standing out past the ring. At 20 points a symbol's square is
// 24 points, one point per unit of its drawing.
TEST(SymbolTest, DrawnSymbolsKeepTheirDashesAndArrowheads) {
    const auto inked = [](const Image& image, Point p) { return image.colorAt(p).alpha > 0.5; };
    for (const auto weight :
         {FontWeight::ultraLight, FontWeight::regular, FontWeight::semibold, FontWeight::black}) {
        const Image circle = symbolImage("circle.dashed", weight);
        int changes = 0;
        bool was = inked(circle, {12, 12 - 9.25});
        for (int step = 1; step <= 720; ++step) {
            const double a = step * std::numbers::pi / 360;
            const bool is = inked(circle, {12 + 9.25 * std::sin(a), 12 - 9.25 * std::cos(a)});
            changes += is != was ? 1 : 0;
            was = is;
        }
        EXPECT_EQ(changes, 16) << "weight " << static_cast<int>(weight);
    }
    // Each head a solid triangle: the share of points inked across it, its rim left out.
    const Image arrows = symbolImage("arrow.triangle.2.circlepath");
    const auto solid = [&](Point a, Point b, Point c) {
        const Point m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        int in = 0, all = 0;
        for (double u = 0; u <= 1; u += 0.1) {
            for (double v = 0; u + v <= 1; v += 0.1) {
                const double w = 1 - u - v;
                const Point p{a.x * u + b.x * v + c.x * w, a.y * u + b.y * v + c.y * w};
                in += inked(arrows, {m.x + (p.x - m.x) * 0.8, m.y + (p.y - m.y) * 0.8}) ? 1 : 0;
                ++all;
            }
        }
        return double(in) / all;
    };
    EXPECT_GT(solid({15.6, 9}, {22.1, 9}, {18.9, 13.2}), 0.95); // on the right, pointing down
    EXPECT_GT(solid({8.4, 15}, {1.9, 15}, {5.1, 10.8}), 0.95);  // on the left, pointing up
    EXPECT_FALSE(inked(arrows, {12, 2.1}));                     // nothing stands past the ring elsewhere
}

// Every name the app uses at 11, 13 and 17 points, light and dark, on one sheet per appearance
// for a person to look at: a symbol that lost its meaning or its weight shows at a glance.
TEST(SymbolTest, SheetOfEveryNameTheAppUses) {
    const auto entry = [](const std::string& name) {
        std::vector<View> cells{
            Text(name).font(Font::system(11)).lineLimit(1).frame(230, std::nullopt, Alignment::leading)};
        for (const double size : {11.0, 13.0, 17.0}) {
            cells.push_back(Symbol(name).font(Font::system(size)).frame(30, 24));
        }
        return HStack({VerticalAlignment::center, 4}, std::move(cells));
    };
    const std::size_t count = std::size(appSymbols), half = (count + 1) / 2;
    std::vector<View> columns;
    for (const auto& [from, to] : {std::pair{std::size_t{0}, half}, std::pair{half, count}}) {
        std::vector<View> rows;
        for (std::size_t i = from; i < to; ++i) {
            rows.push_back(entry(appSymbols[i]));
        }
        columns.push_back(VStack({HorizontalAlignment::leading, 2}, std::move(rows)));
    }
    const View sheet = HStack({VerticalAlignment::top, 24}, std::move(columns))
                           .padding(Edges::all, 16)
                           .foregroundStyle(Color::primary)
                           .background(SystemColor::windowBackground);
    const std::filesystem::path folder = UI_KIT_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        OffscreenHost host([sheet] { return sheet; }, {.scale = 2, .colorScheme = scheme});
        const auto file = folder / (std::string("symbol-sheet-") +
                                    (scheme == ColorScheme::light ? "light" : "dark") + ".png");
        ASSERT_TRUE(host.writePNG(file.string()));
        EXPECT_GT(std::filesystem::file_size(file), 20000u) << file;
    }
}

} // namespace
