/*
 * Renders view trees offscreen and checks sampled pixels against expected alpha and colour values,
 * covering gradients, shadows, blur, borders, masks, dynamic colours, NaN input, scale and
 * repeatability. The render helper wraps a fixed view in a one-shot OffscreenHost and returns its
 * single image. Tests that change a captured variable between frames call invalidate before
 * render, so the builder runs again and picks up the new value. Radial gradients are compared byte
 * for byte against a pattern painted straight with cairo, through largestDifference. The sampler
 * view feeds a repeatability check and two PNGs written to UI_KIT_OUTPUT_DIR for a person to look
 * at.
 */
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// The closure holds its own copy of view. The default scale of 2 makes each point two pixels, so a
// 100 × 10 size gives a 200 × 20 image, which colorAt still samples in points.
Image render(View view, Size size, ColorScheme scheme = ColorScheme::light, double scale = 2) {
    OffscreenHost host([view] { return view; }, {.size = size, .scale = scale, .colorScheme = scheme});
    return host.render();
}

TEST(RenderTest, FadeToClearKeepsTheColourWithoutAGreyFringe) {
    const Color glow = Color::hex(0xFFE2A8);
    const Image image = render(
        View(LinearGradient{Gradient::colors({glow, Color::clear}), UnitPoint::leading, UnitPoint::trailing}),
        {100, 10});
    // Halfway along a 100-point ramp from glow to clear, alpha should be near 0.5 while red, green
    // and blue stay the glow's own (green 0xE2/255 ≈ 0.89). So colorAt reports colour apart from
    // alpha, and the blend must not pull toward clear's channels.
    const RGBA mid = image.colorAt({50, 5});
    EXPECT_NEAR(mid.alpha, 0.5, 0.05);
    EXPECT_GT(mid.red, 0.95);
    EXPECT_NEAR(mid.green, 0xE2 / 255.0, 0.04);
    EXPECT_NEAR(mid.blue, 0xA8 / 255.0, 0.04);
}

TEST(RenderTest, ShadowFallsOutsideTheShapeAtItsOffset) {
    // A lone shape (its outline casts the shadow) and a composed view (its pixels do).
    const View shapes[] = {
        Circle().fill(Color::white).frame(20, 20),
        ZStack({Circle().fill(Color::white), Text("·").foregroundStyle(Color::white)}).frame(20, 20)};
    for (const auto& shape : shapes) {
        // Each 20-point circle sits at 15..35 on both axes of the 50-point image, centred at (25,
        // 25). The checks expect the shadow below it, which puts (25, 38), 3 points under the
        // circle, inside the shadow and (25, 10), 5 points above, outside it.
        const Image image = render(shape.shadow(Color::black, 4, 0, 6).padding(15), {50, 50});
        EXPECT_NEAR(image.colorAt({25, 25}).alpha, 1, 0.01);
        // Exactly white at the centre: the black shadow must lie under the content, not over it.
        EXPECT_EQ(image.colorAt({25, 25}).red, 1);
        const RGBA below = image.colorAt({25, 38}); // under the circle, inside the offset shadow
        EXPECT_GT(below.alpha, 0.3);
        EXPECT_LT(below.red, 0.1);
        EXPECT_LT(image.colorAt({25, 10}).alpha, 0.05); // above: the shadow went down
        EXPECT_EQ(image.colorAt({2, 2}).alpha, 0);
    }
}

TEST(RenderTest, BlurSpreadsPastTheEdge) {
    // A plain shape (its outline is blurred) and a composed view (its pixels are), alike.
    const View shape = Rectangle().fill(Color::hex(0xC04040, 0.8)).frame(10, 10).offset(2, 0);
    // The square's frame spans 20..30 and offset moves its drawing 2 points right, to 22..32
    // across and 20..30 down. So (27, 25) is its centre and (20, 25) lies 2 points left of its
    // edge.
    const Image outline = render(shape.blur(6).padding(20), {50, 50});
    const Image pixels = render(ZStack({shape}).blur(6).padding(20), {50, 50});
    for (const Image* image : {&outline, &pixels}) {
        // Blur leaks alpha past the left edge and pulls the centre below the fill's 0.8, yet the
        // centre's red stays the fill's own.
        EXPECT_GT(image->colorAt({20, 25}).alpha, 0.1);
        EXPECT_LT(image->colorAt({27, 25}).alpha, 0.8);
        EXPECT_NEAR(image->colorAt({27, 25}).red, 0xC0 / 255.0, 0.02);
        EXPECT_EQ(image->colorAt({1, 1}).alpha, 0);
    }
    for (const Point p : {Point{20, 25}, Point{27, 25}, Point{34, 25}, Point{27, 33}}) {
        // Blurring the outline and blurring the pixels must agree within 0.03 at the left, centre,
        // right and lower sample points.
        EXPECT_NEAR(outline.colorAt(p).alpha, pixels.colorAt(p).alpha, 0.03) << p.x << "," << p.y;
    }
}

TEST(RenderTest, StrokeBorderStaysInsideAndCornersAreRounded) {
    const Image image =
        render(RoundedRectangle(12).strokeBorder(Color::black, 2).frame(40, 40).padding(5), {50, 50});
    // The 40-point frame spans 5..45, so a 2-point border drawn inside it covers 5..7 along the
    // left side. The radius-12 corner leaves (6, 6) empty.
    EXPECT_EQ(image.colorAt({4.6, 25}).alpha, 0);   // just outside the frame
    EXPECT_GT(image.colorAt({5.5, 25}).alpha, 0.9); // the border's outer half-point
    EXPECT_EQ(image.colorAt({7.5, 25}).alpha, 0);   // past the 2 pt border
    EXPECT_EQ(image.colorAt({6, 6}).alpha, 0);      // the corner is cut away

    // A continuous corner starts curving further from the corner than a circular arc.
    const auto edgeAlpha = [](CornerStyle style) {
        // With radius 12 a circular corner's arc ends 12 points from the corner, so at x = 13, a
        // quarter point below the top edge, it is already straight and fully inked. A continuous
        // corner is still curving away there.
        return render(RoundedRectangle(12, style).fill(Color::black), {40, 40}).colorAt({13, 0.25}).alpha;
    };
    EXPECT_GT(edgeAlpha(CornerStyle::circular), 0.9);
    EXPECT_LT(edgeAlpha(CornerStyle::continuous), 0.9);
}

TEST(RenderTest, AGradientAlongOneAxisFollowsItInEveryRowAndColumnAtAnySize) {
    // Worked out along its axis and copied across, at two extents across it.
    for (const bool acrossX : {true, false}) {
        SCOPED_TRACE(acrossX ? "left to right" : "top to bottom");
        // The builder below captures across by reference, so setting it and then invalidating
        // makes the next render build a frame of the new size.
        double across = 40;
        const LinearGradient ramp{Gradient::colors({Color::black, Color::white}),
                                  acrossX ? UnitPoint::leading : UnitPoint::top,
                                  acrossX ? UnitPoint::trailing : UnitPoint::bottom};
        OffscreenHost host(
            [&] { return Rectangle().fill(ramp).frame(acrossX ? 100 : across, acrossX ? across : 100); },
            {.scale = 2});
        for (const double extent : {40.0, 300.0}) {
            across = extent;
            // invalidate comes before render so the builder runs again and reads the new extent.
            host.invalidate();
            const Image image = host.render();
            for (const double along : {10.0, 50.0, 90.0}) {
                for (const double side : {0.5, extent / 2, extent - 0.5}) {
                    const Point p = acrossX ? Point{along, side} : Point{side, along};
                    // A black-to-white ramp over 100 points gives red equal to position over 100
                    // (0.5 at along = 50), at both edges and the middle of either extent, fully
                    // opaque.
                    EXPECT_NEAR(image.colorAt(p).red, along / 100, 0.02) << p.x << "," << p.y;
                    EXPECT_EQ(image.colorAt(p).alpha, 1);
                }
            }
        }
    }
}

// The largest difference between two images' premultiplied bytes.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
    // Walks w × 4 bytes per row, four per ARGB32 pixel, and indexes each surface by its own
    // stride, so any padding at row ends is skipped.
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    EXPECT_EQ(w, cairo_image_surface_get_width(b));
    EXPECT_EQ(h, cairo_image_surface_get_height(b));
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    int largest = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 4; ++x) {
            largest = std::max(largest, std::abs(pa[y * cairo_image_surface_get_stride(a) + x] -
                                                 pb[y * cairo_image_surface_get_stride(b) + x]));
        }
    }
    return largest;
}

TEST(RenderTest, ARadialGradientMatchesCairosOwnAsItsColoursChange) {
    // A light fading out over a dark floor, its strength animated while its geometry stays.
    struct Case {
        const char* name;
        UnitPoint center;
        double startRadius, endRadius;
    };
    const Case cases[] = {
        {"from the centre, padded beyond its end", {0.3, 0.2}, 0, 40},
        {"a ring", {0.5, 0.5}, 10, 30},
        {"circles of one size", {0.5, 0.05}, 20, 20},
    };
    // Each case is painted at strengths 0.8 and 0.3, once through the host and once straight with
    // cairo, and the two may differ by at most 2 in any byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double strength = 0.8;
        OffscreenHost host(
            [&] {
                return View(
                    RadialGradient{Gradient::colors({Color::rgb(1, 0.9, 0.6, strength),
                                                     Color::rgb(0.2, 0.4, 1, strength / 2), Color::clear}),
                                   c.center, c.startRadius, c.endRadius});
            },
            {.size = Size{100, 60}, .scale = 2});
        for (const double s : {0.8, 0.3}) {
            // strength is captured by reference, so each pass changes only the colours' alpha
            // while centre and radii stay the same.
            strength = s;
            host.invalidate();
            const Image image = host.render();
            // 200 × 120 pixels at device scale 2 is the host's 100 × 60 points, so the cairo
            // pattern can use point coordinates: centre {0.3, 0.2} becomes (30, 12).
            cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 120);
            cairo_surface_set_device_scale(expected, 2, 2);
            cairo_t* cr = cairo_create(expected);
            const double cx = c.center.x * 100, cy = c.center.y * 60;
            cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, c.startRadius, cx, cy, c.endRadius);
            // The three colours are expected at stops 0, 0.5 and 1, with their alphas scaled by
            // the current strength.
            cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.9, 0.6, s);
            cairo_pattern_add_color_stop_rgba(light, 0.5, 0.2, 0.4, 1, s / 2);
            cairo_pattern_add_color_stop_rgba(light, 1, 0.2, 0.4, 1, 0); // clear keeps its neighbour's hue
            cairo_set_source(cr, light);
            cairo_paint(cr);
            cairo_pattern_destroy(light);
            cairo_destroy(cr);
            // Flushed before its bytes are read directly.
            cairo_surface_flush(expected);
            EXPECT_LE(largestDifference(image.surface(), expected), 2) << "strength " << s;
            cairo_surface_destroy(expected);
        }
    }
}

TEST(RenderTest, AMaskedViewCastsTheShadowOfWhatItShows) {
    // The shadow straight below a plain white circle, against which each masked circle is measured.
    const auto shadowed = [](View circle) {
        return render(circle.frame(20, 20).shadow(Color::black, 8, 0, 6).padding(20), {60, 60});
    };
    // The 20-point circle spans 20..40 in the 60-point image, so (30, 44) lies 4 points below it,
    // inside the downward shadow. reference is a plain white circle's shadow alpha at that point.
    const double reference = shadowed(Circle().fill(Color::white)).colorAt({30, 44}).alpha;
    ASSERT_GT(reference, 0.2);
    const LinearGradient velvet{Gradient::colors({Color::hex(0x802020), Color::hex(0xC04040)}),
                                UnitPoint::leading, UnitPoint::trailing};
    struct Case {
        const char* name;
        View circle;
        double strength; // of the shadow, against the reference's
    };
    // Each strength is the shadow expected relative to reference. A 0.4-alpha fill or a 0.5-alpha
    // mask lets through that share. A 30 % black wash over opaque content leaves it opaque, so its
    // strength is 1.
    const Case cases[] = {
        {"opaque content", Rectangle().fill(velvet).mask(Circle().fill(Color::black)), 1},
        {"opaque content under a wash",
         Rectangle().fill(velvet).overlay(View(Color::black.opacity(0.3))).mask(Circle().fill(Color::black)),
         1},
        {"see-through content", Rectangle().fill(Color::hex(0x802020, 0.4)).mask(Circle().fill(Color::black)),
         0.4},
        {"a see-through gradient",
         Rectangle()
             .fill(LinearGradient{Gradient::colors({Color::hex(0x802020, 0.4), Color::hex(0x802020, 0.4)}),
                                  UnitPoint::leading, UnitPoint::trailing})
             .mask(Circle().fill(Color::black)),
         0.4},
        {"a see-through mask", Rectangle().fill(velvet).mask(Circle().fill(Color::black.opacity(0.5))), 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = shadowed(c.circle);
        EXPECT_NEAR(image.colorAt({30, 44}).alpha, c.strength * reference, 0.03);
        EXPECT_LT(image.colorAt({30, 16}).alpha, 0.05); // above: the shadow went down
        // Reddish at the centre: the content is drawn, not white and not the shadow's black.
        EXPECT_GT(image.colorAt({30, 30}).red, 0.3);    // the content itself is drawn
        EXPECT_LT(image.colorAt({30, 30}).green, 0.3);
    }
}

TEST(RenderTest, DynamicColoursFollowTheAppearanceInForce) {
    // dynamic takes the light colour first and the dark one second, as the checks below show.
    const Color paper = Color::dynamic(Color::hex(0xFFFFFF), Color::hex(0x000000));
    const View view = HStack({.spacing = 0}, {View(paper).frame(10, 10),
                                              View(paper).frame(10, 10).environment(ColorScheme::dark)});
    const Image light = render(view, {20, 10});
    EXPECT_EQ(light.colorAt({5, 5}).red, 1);
    EXPECT_EQ(light.colorAt({15, 5}).red, 0); // the forced-dark subtree
    const Image dark = render(view, {20, 10}, ColorScheme::dark);
    EXPECT_EQ(dark.colorAt({5, 5}).red, 0);
    EXPECT_EQ(dark.colorAt({15, 5}).red, 0);
}

TEST(RenderTest, ClipMaskAndOpacityComposite) {
    const Image clipped = render(Rectangle().fill(Color::hex(0xFF0000)).clipShape(CircleShape()), {20, 20});
    EXPECT_EQ(clipped.colorAt({10, 10}).red, 1);
    // (1, 1) lies outside the circle inscribed in 20 × 20, so clipping leaves it empty.
    EXPECT_EQ(clipped.colorAt({1, 1}).alpha, 0);

    const Image masked = render(Rectangle()
                                    .fill(Color::hex(0x00FF00))
                                    .mask(View(LinearGradient{Gradient::colors({Color::black, Color::clear}),
                                                              UnitPoint::leading, UnitPoint::trailing})),
                                {100, 10});
    EXPECT_GT(masked.colorAt({2, 5}).alpha, 0.95);
    EXPECT_LT(masked.colorAt({98, 5}).alpha, 0.05);
    // The mask takes away alpha only: mid-ramp the green stays full.
    EXPECT_EQ(masked.colorAt({50, 5}).green, 1);

    // A shape mask passes its colour's alpha inside its outline and nothing outside.
    const Image shaped = render(
        Rectangle().fill(Color::hex(0xFF0000)).mask(Circle().fill(Color::black.opacity(0.5))), {20, 20});
    EXPECT_NEAR(shaped.colorAt({10, 10}).alpha, 0.5, 0.01);
    EXPECT_EQ(shaped.colorAt({1, 1}).alpha, 0);

    // A scroll view shows only its own room of the content.
    const Image scrolled = render(
        VStack(
            {.spacing = 0},
            {ScrollView(Axis::vertical, Rectangle().fill(Color::hex(0xFF0000)).frame(50, 100)).frame(50, 20),
             Spacer()}),
        {50, 40});
    // The scroll view is 20 points tall at the top of a 40-point stack with a Spacer below. So its
    // 100-point content shows at y = 10, but nothing reaches y = 30.
    EXPECT_EQ(scrolled.colorAt({25, 10}).red, 1);
    EXPECT_EQ(scrolled.colorAt({25, 30}).alpha, 0);

    const Image faded = render(Rectangle().fill(Color::black).opacity(0.4), {10, 10});
    // opacity scales the opaque fill's alpha down to 0.4.
    EXPECT_NEAR(faded.colorAt({5, 5}).alpha, 0.4, 0.01);
}

TEST(RenderTest, NumbersThatAreNotNumbersDoNotSpoilTheRest) {
    // NaN reaches a frame, opacity, shadow, blur, path points, scale, offset and a gradient stop
    // location. The red square last in the 40-point row is still expected at x 30..40.
    const double nan = std::nan("");
    const Image image =
        render(HStack({.spacing = 0},
                      {Rectangle().frame(nan, 10).opacity(nan).shadow(Color::black, nan).blur(nan),
                       PathShape([nan](const Rect&) {
                           return Path().move({nan, 0}).line({10, nan}).close();
                       })
                           .frame(10, 10)
                           .scaleEffect(nan)
                           .offset(nan, 0),
                       View(LinearGradient{Gradient{{{Color::white, nan}, {Color::black, 1}}}}).frame(10, 10),
                       Rectangle().fill(Color::hex(0xFF0000)).frame(10, 10)}),
               {40, 10});
    EXPECT_EQ(image.colorAt({35, 5}).red, 1); // the last view still draws
}

TEST(RenderTest, ScaleSetsThePixelSize) {
    const Image image = render(Rectangle(), {36, 20}, ColorScheme::light, 3);
    // 36 × 3 = 108 and 20 × 3 = 60 pixels.
    EXPECT_EQ(image.pixelWidth(), 108);
    EXPECT_EQ(image.pixelHeight(), 60);
}

// Samples for a person to look at: text, shadows, gradients, corners, in both appearances.
View sampler() {
    // Each dynamic pair gives the light colour and then the dark one.
    const Color ink = Color::dynamic(0x231A14, 0xF3E8D8);
    const Color panel = Color::dynamic(0xFFFBF4, 0x1F1814);
    const Color amber = Color::hex(0xF5B451);
    // Spans uppercased tracked text, a monospaced badge, middle truncation, an unregistered
    // symbol, wrapping text with markup-like characters, shadows, and a radial glow with a blurred
    // ellipse under a rounded clip.
    return VStack(
               {.alignment = HorizontalAlignment::leading, .spacing = 12},
               {
                   Text("Cue list · set")
                       .textCase(TextCase::uppercase)
                       .font(Font{10, FontWeight::bold, FontWidth::condensed})
                       .tracking(1.6)
                       .foregroundStyle(ink.opacity(0.44)),
                   HStack(
                       {.spacing = 8},
                       {Text("Q12")
                            .font(Font{10, FontWeight::semibold, FontWidth::standard, FontDesign::monospaced})
                            .frame(FrameLimits{.minWidth = 26})
                            .padding(Edges::vertical, 2)
                            .background(RoundedRectangle(2).fill(amber)),
                        VStack({.alignment = HorizontalAlignment::leading, .spacing = 1},
                               {Text("Hide desktop icons").foregroundStyle(ink),
                                Text("Covers them with your wallpaper. Finder isn't touched.")
                                    .font(Font::system(11.5))
                                    .lineLimit(1)
                                    .truncationMode(TruncationMode::middle)
                                    .foregroundStyle(ink.opacity(0.44))}),
                        Spacer(4), Symbol("checkmark").foregroundStyle(Color::hex(0x3E7350)),
                        Symbol("no.such.symbol").foregroundStyle(ink)})
                       .padding(Edges::horizontal, 10)
                       .frame(FrameLimits{.minHeight = 40})
                       .background(RoundedRectangle(12).fill(panel))
                       .overlay(RoundedRectangle(12).strokeBorder(ink.opacity(0.1))),
                   Text("Data stays text: <b>bold</b> & &amp; \xFF and a line long enough to wrap in the "
                        "card.")
                       .font(Font::system(11.5))
                       .foregroundStyle(ink)
                       .fixedSize(false, true),
                   HStack(
                       {Text("Raise the Curtain")
                            .font(Font::system(13, FontWeight::semibold))
                            .foregroundStyle(Color::hex(0x231A14))
                            .padding(EdgeInsets{7, 14, 7, 14})
                            .background(RoundedRectangle(6).fill(amber))
                            .shadow(amber.opacity(0.8), 8),
                        Circle().fill(Color::hex(0xE5484D)).frame(8, 8).shadow(Color::hex(0xE5484D, 0.7), 4),
                        Text("1:04:09")
                            .font(Font::system(30, FontWeight::semibold, FontDesign::monospaced))
                            .monospacedDigit()
                            .foregroundStyle(ink)}),
                   ZStack({View(Color::hex(0x0E0A08)),
                           View(RadialGradient{Gradient::colors({Color::hex(0xFFE2A8, 0.38), Color::clear}),
                                               {0.5, 0.05},
                                               0,
                                               185}),
                           Ellipse().fill(Color::hex(0xFFE2A8, 0.16)).frame(210, 26).blur(10)})
                       .frame(std::nullopt, 70)
                       .clipShape(RoundedRectangleShape(12)),
               })
        .padding(12)
        .frame(FrameLimits{.maxWidth = infinity})
        .background(Color::dynamic(0xF3ECE1, 0x15100D));
}

TEST(RenderTest, TheSameViewRendersTheSamePixels) {
    const auto pixels = [] {
        OffscreenHost host(sampler, {.width = 360, .scale = 2});
        const Image image = host.render();
        cairo_surface_t* s = image.surface();
        const auto* data = cairo_image_surface_get_data(s);
        // Copies stride × height bytes, row padding included, so the two renders must match byte
        // for byte.
        return std::vector<unsigned char>(data,
                                          data + cairo_image_surface_get_stride(s) * image.pixelHeight());
    };
    const auto first = pixels();
    TextEngine::shared().clearCache(); // shaped afresh, not reused
    EXPECT_EQ(first, pixels());
}

TEST(RenderTest, WritesSamplesForReview) {
    // Creates the folder, with any missing parents, before either PNG is written.
    std::filesystem::create_directories(UI_KIT_OUTPUT_DIR);
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        OffscreenHost host(sampler, {.width = 360, .scale = 2, .colorScheme = scheme});
        const std::string path = std::string(UI_KIT_OUTPUT_DIR) +
                                 (scheme == ColorScheme::light ? "/sampler-light.png" : "/sampler-dark.png");
        ASSERT_TRUE(host.writePNG(path));
        // 360 points at scale 2 make 720 pixels.
        EXPECT_EQ(host.render().pixelWidth(), 720);
    }
}

} // namespace
