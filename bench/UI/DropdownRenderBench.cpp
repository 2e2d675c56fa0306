// Lays out and draws a dropdown-sized tree (header drawing, action row, cue list, switch grid,
// footer; about 200 views) at 360 points wide and 2×, timing layout and drawing apart.

#include "Platform/UI/Button.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TextEngine.hpp"
#include "Platform/UI/Tree.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>

using namespace platform::ui;

namespace {

// The palette is shared by every builder below. ink3 and rule are ink's two values at opacities
// 0.44 and 0.10.
const Color ink = Color::dynamic(0x231A14, 0xF3E8D8);
const Color ink3 = Color::dynamic(0x231A14, 0xF3E8D8, 0.44, 0.44);
const Color panel = Color::dynamic(0xFFFBF4, 0x1F1814);
const Color well = Color::dynamic(0xEAE1D3, 0x2A211B);
const Color rule = Color::dynamic(0x231A14, 0xF3E8D8, 0.10, 0.10);
const Color amber = Color::hex(0xF5B451);

View curtain(double width, bool leading) {
    std::vector<Color> folds;
    // The four-colour fold cycle repeats max(3, int(width / 13)) times. For the 36-point curtains
    // int(36/13) is 2, so three cycles give 12 stops. The closing colour makes 13, so the gradient
    // ends on the colour it began with.
    for (int i = 0; i < std::max(3, int(width / 13)); ++i) {
        folds.insert(folds.end(), {Color::hex(0x6E1220), Color::hex(0x9B2234), Color::hex(0xC2414F),
                                   Color::hex(0x9B2234)});
    }
    folds.push_back(Color::hex(0x6E1220));
    return Rectangle()
        .fill(LinearGradient{Gradient::colors(folds), UnitPoint::leading, UnitPoint::trailing})
        .overlay(View(LinearGradient{Gradient::colors(
            {Color::black.opacity(0.45), Color::clear, Color::clear, Color::black.opacity(0.35)})}))
        .mask(PathShape([leading](const Rect& r) {
            Path p;
            const double pull = r.width() * 0.25, tie = r.height() * 0.62;
            // The leading curtain's free edge is its right side and it pulls left (dir −1). The
            // trailing curtain mirrors this from its left side.
            const double edge = leading ? r.maxX() : r.minX(), dir = leading ? -1 : 1;
            p.move({leading ? r.minX() : r.maxX(), r.minY()}).line({edge, r.minY()});
            // The two curves draw the free edge back toward the outer side, by pull and by 1.1 ×
            // pull, around the tie height at 62% of the rect's height, so the curtain looks
            // gathered.
            p.quadCurve({edge + dir * pull, tie}, {edge, 0.55 * tie});
            p.quadCurve({edge + dir * 0.3 * pull, r.maxY()},
                        {edge + dir * 1.1 * pull, tie + 0.5 * (r.maxY() - tie)});
            return p.line({leading ? r.minX() : r.maxX(), r.maxY()}).close();
        }))
        .shadow(Color::black.opacity(0.5), 4, leading ? 2 : -2, 0)
        .frame(width, std::nullopt);
}

View header() {
    std::vector<View> lamps;
    // Eleven footlight capsules, with a zero-minimum spacer before each and one after, make 23
    // children, so the spacers share the header's free width between the lamps.
    for (int i = 0; i < 11; ++i) {
        lamps.push_back(Spacer(0));
        lamps.push_back(
            Capsule().fill(Color::hex(0xFFE2A8)).frame(9, 3).shadow(amber.opacity(0.9), 4, 0, -2));
    }
    lamps.push_back(Spacer(0));
    // From back to front the header holds the dark stage with its glow, the title column, the two
    // curtains, a 20-point valance, and the footlights pushed to the bottom by a Spacer. The whole
    // header is 148 tall, clipped to a 12-point rounded rectangle and forced to the dark scheme.
    return ZStack(
               Alignment::top,
               {ZStack(
                    Alignment::bottom,
                    {View(Color::hex(0x0E0A08)),
                     View(RadialGradient{
                         Gradient::colors({Color::hex(0xFFE2A8, 0.38), Color::clear}), {0.5, 0.05}, 0, 198}),
                     Ellipse().fill(Color::hex(0xFFE2A8, 0.16)).frame(223, 26).blur(10).offset(0, -8),
                     View(LinearGradient{
                              Gradient::colors({Color::hex(0x3A2A1F, 0.35), Color::hex(0x3A2A1F, 0.9)})})
                         .frame(std::nullopt, 18)}),
                VStack({.spacing = 4},
                       {HStack({.spacing = 6}, {Circle()
                                                    .fill(Color::hex(0xE5484D))
                                                    .frame(7, 7)
                                                    .shadow(Color::hex(0xE5484D, 0.7), 4),
                                                Text("ON STAGE")
                                                    .font(Font{13, FontWeight::heavy, FontWidth::condensed})
                                                    .tracking(3)}),
                        Text("1:04:09")
                            .font(Font::system(30, FontWeight::semibold, FontDesign::monospaced))
                            .monospacedDigit(),
                        Text("Zoom is sharing your screen")
                            .font(Font::system(11.5))
                            .lineLimit(1)
                            .truncationMode(TruncationMode::middle)})
                    .foregroundStyle(Color::hex(0xFFE2A8))
                    .padding(Edges::top, 14),
                HStack({.spacing = 0}, {curtain(36, true), Spacer(0), curtain(36, false)}),
                Rectangle()
                    .fill(LinearGradient{Gradient::colors({Color::hex(0x6E1220), Color::hex(0x9B2234)})})
                    .frame(std::nullopt, 20),
                VStack({Spacer(), HStack({.spacing = 0}, lamps).padding(Edges::bottom, 3)})})
        .frame(std::nullopt, 148)
        .clipShape(RoundedRectangleShape(12))
        .overlay(RoundedRectangle(12).strokeBorder(Color::black.opacity(0.35)))
        .environment(ColorScheme::dark);
}

// A 34 × 18 switch whose knob sits at the trailing end when on and at the leading end when off.
// Only the off state gets a rule-coloured outline.
View lamp(bool on) {
    return ZStack(
               on ? Alignment::trailing : Alignment::leading,
               {Capsule().fill(on ? amber : well).overlay(Capsule().strokeBorder(on ? Color::clear : rule)),
                Circle().fill(on ? Color::hex(0x231A14) : ink3).frame(12, 12).padding(3)})
        .frame(34, 18);
}

// One cue: a badge "Q" plus n at least 26 wide, then the title and detail on one line each. The
// lamp is wrapped in a plain button labelled with the title for accessibility. The row is at least
// 28 high.
View cueRow(int n, const std::string& title, const std::string& detail, bool on) {
    return HStack({.spacing = 8},
                  {Text("Q" + std::to_string(n))
                       .font(Font{10, FontWeight::semibold, FontWidth::standard, FontDesign::monospaced})
                       .frame(FrameLimits{.minWidth = 26})
                       .padding(Edges::vertical, 2)
                       .background(RoundedRectangle(2).fill(on ? amber : well)),
                   VStack({.alignment = HorizontalAlignment::leading, .spacing = 1},
                          {Text(title).lineLimit(1),
                           Text(detail).font(Font::system(11.5)).foregroundStyle(ink3).lineLimit(1)}),
                   Spacer(4),
                   Button([] {}, lamp(on)).buttonStyle(PlainButtonStyle()).accessibilityLabel(title)})
        .padding(Edges::horizontal, 10)
        .frame(FrameLimits{.minHeight = 28})
        .padding(Edges::vertical, 3);
}

View dropdown() {
    std::vector<View> rows;
    const char* titles[] = {"Hide desktop icons", "Hide other apps",   "Backdrop",
                            "Hide the Dock",      "Dark Mode",         "Do Not Disturb",
                            "Mute alert sounds",  "Keep the Mac awake"};
    // Eight cue rows with a one-point divider, indented 44, before every row but the first, make
    // 15 views. Rows where i % 3 == 0 (cues 1, 4 and 7) are on.
    for (int i = 0; i < 8; ++i) {
        if (i > 0) {
            rows.push_back(Rectangle().fill(rule).frame(std::nullopt, 1).padding(Edges::leading, 44));
        }
        rows.push_back(
            cueRow(i + 1, titles[i], "Covers them with your wallpaper. Finder isn't touched.", i % 3 == 0));
    }
    std::vector<View> tiles;
    // Tiles alternate starting with on, so indices 0, 2, 4 and 6 are on. On tiles fill amber, drop
    // the outline and cast a 0.35 amber shadow; off tiles keep the shadow modifier at opacity 0.
    for (int i = 0; i < 8; ++i) {
        const bool on = i % 2 == 0;
        tiles.push_back(
            HStack({.spacing = 7},
                   {Symbol("moon.fill").font(Font::system(12, FontWeight::semibold)).frame(18, std::nullopt),
                    VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                           {Text(titles[i])
                                .font(Font::system(11.5, FontWeight::medium))
                                .lineLimit(1)
                                .minimumScaleFactor(0.85),
                            Text(on ? "On" : "⌃⌥⌘L").font(Font::system(10)).lineLimit(1)}),
                    Spacer(0)})
                .padding(Edges::horizontal, 8)
                .frame(std::nullopt, 36)
                .background(RoundedRectangle(8).fill(on ? amber : panel))
                .overlay(RoundedRectangle(8).strokeBorder(on ? Color::clear : rule))
                .shadow(amber.opacity(on ? 0.35 : 0), 6));
    }
    // The top-level column, spaced 12 apart, holds the header, the action button, the cue list, a
    // two-column grid of the eight tiles, and a footer of three symbols with help texts. It is
    // padded 12 and fixed at 360 wide, the same as the host width.
    return VStack(
               {.alignment = HorizontalAlignment::leading, .spacing = 12},
               {header(),
                Button([] {}, HStack({Symbol("arrow.down.to.line"), Text("Bring It Down")})
                                  .frame(FrameLimits{.maxWidth = infinity})),
                VStack({.alignment = HorizontalAlignment::leading, .spacing = 6},
                       {Text("CUE LIST · SET")
                            .font(Font{10, FontWeight::bold, FontWidth::condensed})
                            .tracking(1.6),
                        VStack({.spacing = 0}, rows)
                            .background(RoundedRectangle(12).fill(panel))
                            .overlay(RoundedRectangle(12).strokeBorder(rule))}),
                LazyVGrid({GridItem::flexible().withSpacing(6), GridItem::flexible()}, {.spacing = 6}, tiles),
                HStack({.spacing = 4},
                       {Spacer(), Symbol("list.bullet.clipboard").frame(26, 24).help("Run sheets"),
                        Symbol("gearshape").frame(26, 24).help("Settings"),
                        Symbol("power").frame(26, 24).help("Quit")})})
        .foregroundStyle(ink)
        .padding(12)
        .frame(360, std::nullopt)
        .background(Color::dynamic(0xF3ECE1, 0x15100D));
}

// Counts a node plus all its descendants recursively, so a leaf counts 1.
int countNodes(const RenderNode& n) {
    int total = 1;
    for (const auto& c : n.children) {
        total += countNodes(*c);
    }
    return total;
}

void BM_DropdownLayout(benchmark::State& state) {
    // The first update outside the loop builds the tree and warms the shared text cache, so the
    // loop times relayout only. The cold variant clears that cache instead.
    OffscreenHost host(dropdown, {.width = 360, .scale = 2});
    host.update();
    for (auto _ : state) {
        // Invalidating makes update lay the tree out again on every iteration instead of returning
        // at once.
        host.invalidate();
        benchmark::DoNotOptimize(host.update());
    }
    // The nodes counter reports the size of the laid-out tree.
    state.counters["nodes"] = countNodes(host.tree());
}

// The first layout of texts never seen before: every text shaped afresh.
void BM_DropdownLayoutCold(benchmark::State& state) {
    OffscreenHost host(dropdown, {.width = 360, .scale = 2});
    host.update();
    for (auto _ : state) {
        // The shared text engine's cache is cleared inside the timed loop, so every text is shaped
        // again. The gap from BM_DropdownLayout is therefore the cost of shaping.
        TextEngine::shared().clearCache();
        host.invalidate();
        benchmark::DoNotOptimize(host.update());
    }
}

void BM_DropdownRender(benchmark::State& state) {
    OffscreenHost host(dropdown, {.width = 360, .scale = 2});
    // The surface is sized from the laid-out size in points, doubled and rounded up, with device
    // scale 2 so drawing in points fills it. For example, a height of 600.3 points gives
    // ceil(1200.6) = 1201 pixel rows.
    const Size size = host.update();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(size.width * 2)),
                                                          int(std::ceil(size.height * 2)));
    cairo_surface_set_device_scale(surface, 2, 2);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        // CLEAR wipes the previous iteration's pixels, then OVER restores normal blending for the
        // draw. Without the clear, translucent parts would blend over the last frame.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        host.draw(cr);
        cairo_destroy(cr);
        // Flushing finishes cairo's pending drawing on the surface inside the timed region.
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

void BM_DropdownFrame(benchmark::State& state) {
    // Unlike the layout benchmarks, nothing is laid out before the loop. Each iteration
    // invalidates and calls render, so layout and drawing are timed together as one frame.
    OffscreenHost host(dropdown, {.width = 360, .scale = 2});
    for (auto _ : state) {
        host.invalidate();
        benchmark::DoNotOptimize(host.render());
    }
}

} // namespace

// All four dropdown benchmarks report in milliseconds.
BENCHMARK(BM_DropdownLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropdownLayoutCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropdownRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropdownFrame)->Unit(benchmark::kMillisecond);
