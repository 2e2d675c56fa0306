/*
 * Checks how the kit components behave rather than how they look. Each test builds a component in
 * an OffscreenHost and lays it out with update. It then uses a TestDriver to find accessibility
 * nodes, click, hover or press, or it samples rendered pixels. Animated states are reached by
 * advancing the host's clock. Any change to state that the root closure reads is followed by
 * invalidate, so the next update rebuilds the view with the new value. The last test sets reduced
 * motion for the whole display and clears it before returning.
 */
#include "Corvelane/DesignKit/Banner.hpp"
#include "Corvelane/DesignKit/CueNumber.hpp"
#include "Corvelane/DesignKit/IconButton.hpp"
#include "Corvelane/DesignKit/Kicker.hpp"
#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/PrimaryButtonStyle.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Tally.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;

// Scale 1 keeps point and pixel sizes equal, so the colorAt points sampled below map straight onto
// the rendered image.
OffscreenHost::Options at(double width, ColorScheme scheme = ColorScheme::light) {
    return {.width = width, .size = std::nullopt, .scale = 1, .colorScheme = scheme};
}

// Sizes are compared first. The byte comparison then covers stride times height of a's buffer, so
// it runs only when both images have the same dimensions.
bool samePixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        return false;
    }
    const auto* pa = cairo_image_surface_get_data(a.surface());
    const auto* pb = cairo_image_surface_get_data(b.surface());
    return std::memcmp(pa, pb,
                       static_cast<size_t>(cairo_image_surface_get_stride(a.surface()) * a.pixelHeight())) ==
           0;
}

// Kicker uppercases its text, so the node is found as "CUE LIST", not as the string passed in.
TEST(Kicker, ShowsTheCallersTextInCapitals) {
    OffscreenHost host([] { return Kicker("Cue list", Theme::ink3); }, at(200));
    TestDriver driver(host);
    host.update();
    EXPECT_TRUE(driver.find("CUE LIST")) << driver.dump();
}

// update returns the laid-out size. The value 0 gives exactly 26 points, and a five-digit number
// has to be wider.
TEST(CueNumber, PlateIsNeverNarrowerThan26AndGrowsWithTheNumber) {
    OffscreenHost zero([] { return CueNumber(0, false); }, at(200));
    const Size small = zero.update();
    EXPECT_EQ(small.width, 26);
    OffscreenHost wide([] { return CueNumber(12345, true); }, at(200));
    EXPECT_GT(wide.update().width, 26);
    // Hidden from accessibility: the row around it speaks for it.
    EXPECT_TRUE(zero.semantics().empty());
}

// The table encodes the rule: the Settings action shows only when both a title and an action are
// given, and the cross shows only with a dismiss callback.
TEST(Banner, ShowsTheActionOnlyWithTitleAndActionAndTheCrossOnlyWithDismiss) {
    struct Case {
        bool title, action, dismiss;
        bool showsAction, showsCross;
    };
    const Case cases[] = {
        {true, true, true, true, true},      {true, false, true, false, true},
        {false, true, true, false, true},    {true, true, false, true, false},
        {false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "title " << c.title << " action " << c.action << " dismiss " << c.dismiss);
        // The counters prove that each visible control fires its own callback exactly once, and
        // that nothing fires when the control is absent.
        int acted = 0, dismissed = 0;
        OffscreenHost host(
            [&] {
                return Banner("keyboard", "Hotkey taken.", Theme::velvet, Theme::velvetSoft,
                              c.title ? std::optional<std::string>("Settings") : std::nullopt,
                              c.action ? std::function<void()>([&] { ++acted; }) : nullptr,
                              c.dismiss ? std::function<void()>([&] { ++dismissed; }) : nullptr);
            },
            at(340));
        TestDriver driver(host);
        host.update();
        // click returns whether a node with that label was found, so comparing it to the
        // expectation also checks whether the control is present.
        EXPECT_EQ(driver.click("Settings"), c.showsAction) << driver.dump();
        EXPECT_EQ(driver.click("Dismiss"), c.showsCross) << driver.dump();
        EXPECT_EQ(acted, c.showsAction ? 1 : 0);
        EXPECT_EQ(dismissed, c.showsCross ? 1 : 0);
    }
}

TEST(Banner, LongTextWrapsInsteadOfBeingCut) {
    const std::string longText =
        "Corvelane quit during a show. At launch it put back 12 things and left 3 you'd "
        "changed yourself.";
    OffscreenHost shortHost([] { return Banner("keyboard", "Short.", Theme::ink, Theme::well); }, at(300));
    OffscreenHost longHost([&] { return Banner("keyboard", longText, Theme::ink, Theme::well); }, at(300));
    const Size shortSize = shortHost.update();
    const Size longSize = longHost.update();
    // The banner takes the full offered 300 points even though its text would be much wider on one
    // line.
    EXPECT_EQ(longSize.width, 300);
    // For example, if the short banner is 36 points tall, the long one must exceed 2.5 × 20 = 50
    // points.
    EXPECT_GT(longSize.height, 2.5 * (shortSize.height - 16)); // three lines or more, plus the padding
    TestDriver driver(longHost);
    const auto text = driver.find(longText);
    ASSERT_TRUE(text) << driver.dump();
    // The text's trailing edge must stay at least 10 points inside the banner's right edge, with
    // half a point of slack for rounding.
    EXPECT_LE(text->frame.origin.x + text->frame.size.width, 300 - 10 + 0.5);
}

TEST(LampToggle, ClickFlipsTheBindingAndSlidesTheKnob) {
    bool on = false;
    OffscreenHost host(
        [&] {
            return LampToggle({[&] { return on; }, [&](bool v) { on = v; }}, "Hide the Dock");
        },
        at(34));
    TestDriver driver(host);
    host.update();
    auto lamp = driver.find("Hide the Dock");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->value, "Off");
    EXPECT_EQ(lamp->role, "button");

    // The binding reads `on` inside root, so invalidate is needed for the next update to show the
    // flipped value.
    ASSERT_TRUE(driver.click("Hide the Dock"));
    host.invalidate();
    EXPECT_TRUE(on);
    // Two seconds lets the knob slide finish before its value and pixels are read.
    host.advance(2);
    EXPECT_EQ(driver.find("Hide the Dock")->value, "On");
    // The knob (onLight) now sits at the trailing end; the leading end shows the amber track.
    const Image image = host.render();
    // Sampled at 34 − 9 = 25 points across and 9 down, which is where the knob rests once fully
    // on. The track sample at x 6 is near the leading end.
    const RGBA knob = image.colorAt({34 - 9, 9});
    const RGBA track = image.colorAt({6, 9});
    EXPECT_EQ(knob, Theme::onLight.resolve(ColorScheme::light));
    EXPECT_EQ(track, Theme::lightFill.resolve(ColorScheme::light));

    // Two quick clicks end where they started.
    driver.click("Hide the Dock");
    host.invalidate();
    host.advance(0.05);
    driver.click("Hide the Dock");
    host.invalidate();
    host.advance(2);
    EXPECT_TRUE(on);
    EXPECT_EQ(host.render().colorAt({34 - 9, 9}), Theme::onLight.resolve(ColorScheme::light));
}

TEST(Tally, BlinksOnlyOutsideTestRunsAndWithoutReducedMotion) {
    struct Case {
        bool testRun, reduce, blinks;
    };
    // Only the case that is neither a test run nor under reduced motion is expected to blink.
    for (const auto& c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "test run " << c.testRun << " reduce " << c.reduce);
        OffscreenHost host(
            [c] {
                // The environment override applies only to this subtree, so each case sets its own
                // flags whatever the host's defaults are.
                return Tally(12).padding(6).transformEnvironment([c](Environment& e) {
                    e.isTestRun = c.testRun;
                    e.reduceMotion = c.reduce;
                });
            },
            at(24));
        // Rendered before any time passes, this is the lamp's bright first frame.
        const Image bright = host.render();
        host.advance(1.1); // the far end of the first fade
        host.update();
        const Image later = host.render();
        // A blink shows up as a pixel difference between time 0 and 1.1 s. The label check
        // confirms the lamp is present in every case.
        EXPECT_EQ(!samePixels(bright, later), c.blinks);
        EXPECT_EQ(host.semantics().at(0).label, "On air");
    }
}

// The lamp leaves the stage while a countdown stands there and comes back as the show goes live,
// maybe just as the button under the pointer changes and takes the hover: each time it fades from
// bright to dim in 1.1 s and back, whatever else moves in that moment.
TEST(Tally, BlinksAfreshEachTimeItComesBack) {
    // In the second pass the button's id changes when the lamp comes back, so a new view under the
    // pointer takes the hover at that same moment.
    for (const bool newButtonUnderThePointer : {false, true}) {
        SCOPED_TRACE(newButtonUnderThePointer ? "a new button under the pointer" : "alone");
        bool lampShown = true;
        OffscreenHost host(
            [&] {
                // While hidden, the clear 24×24 frame holds the lamp's place, so the Go button
                // stays under the pointer.
                return VStack({lampShown ? Tally(12).padding(6) : View(Color::clear).frame(24, 24),
                               Button("Go", [] {})
                                   .buttonStyle(PrimaryButtonStyle(false, Theme::lightFill, Theme::onLight))
                                   .id(newButtonUnderThePointer && lampShown ? "live" : "standby")})
                    .transformEnvironment([](Environment& e) {
                        e.isTestRun = false;
                        e.reduceMotion = false;
                    });
            },
            at(80));
        TestDriver driver(host);
        ASSERT_TRUE(driver.hover("Go"));
        // The lamp is hidden 0.7 s into its first fade, so a stale animation would resume part-way
        // rather than restart bright.
        host.advance(0.7);
        lampShown = false;
        host.invalidate();
        // Three seconds with the lamp gone lets any animation on the screen run out before the
        // lamp returns.
        host.advance(3);
        lampShown = true;
        host.invalidate();
        host.update();

        const auto lamp = driver.find("On air");
        ASSERT_TRUE(lamp) << driver.dump();
        std::vector<double> alphas;
        for (int step = 0; step < 3; ++step) {
            // The alpha is sampled at the lamp's centre at 0, 1.1 and 2.2 s after it returns.
            alphas.push_back(host.render().colorAt({lamp->frame.midX(), lamp->frame.midY()}).alpha);
            host.advance(1.1);
        }
        EXPECT_NEAR(alphas[0], 1, 0.01);    // bright as it comes back
        EXPECT_NEAR(alphas[1], 0.55, 0.01); // dim at the far end of the fade
        EXPECT_NEAR(alphas[2], 1, 0.01);    // and bright again
    }
}

TEST(IconButton, RunsItsActionAndSpeaksItsHelp) {
    int runs = 0;
    OffscreenHost host([&] { return IconButton("gearshape", "Settings", [&] { ++runs; }); }, at(26));
    TestDriver driver(host);
    // The host width matches the button's own 26-point width, and the height comes out as 24.
    EXPECT_EQ(host.update(), (Size{26, 24}));
    // Hover shows the wash at once, beside the symbol.
    const Point beside{2, 12};
    // Point {2, 12} is beside the symbol, so only the hover wash can colour it. Before any hover
    // it is fully transparent.
    EXPECT_EQ(host.render().colorAt(beside).alpha, 0);
    driver.hover("Settings");
    // There is no advance between hover and render, so the wash must appear without a fade.
    EXPECT_NEAR(host.render().colorAt(beside).alpha, Theme::wash.resolve(ColorScheme::light).alpha, 0.01);
    const auto button = driver.find("Settings");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->help, "Settings");
    EXPECT_EQ(button->role, "button");
    EXPECT_TRUE(driver.click("Settings"));
    EXPECT_EQ(runs, 1);
}

TEST(ButtonStyles, DisabledButtonsNeitherFireNorShrinkNorShowHover) {
    for (const bool primary : {true, false}) {
        SCOPED_TRACE(primary ? "primary" : "quiet");
        int runs = 0;
        std::shared_ptr<const ButtonStyle> style;
        if (primary) {
            style = std::make_shared<PrimaryButtonStyle>(false, Theme::lightFill, Theme::onLight);
        } else {
            style = std::make_shared<QuietButtonStyle>(false, Theme::ink);
        }
        OffscreenHost host(
            [&] { return Button("Start show", [&] { ++runs; }).buttonStyle(style).disabled(true); }, at(200));
        TestDriver driver(host);
        host.update();
        const Image idle = host.render();
        driver.hover("Start show");
        // Each step is given a second of animation time, so any hover or press effect would have
        // reached the render.
        host.advance(1);
        driver.press("Start show");
        host.advance(1);
        EXPECT_TRUE(samePixels(idle, host.render()));
        // Release comes after the pixel comparison. On an enabled button the press and release
        // would fire the action, so a zero count shows the disabled button ignored the whole
        // sequence.
        driver.release();
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(driver.find("Start show")->enabled);
    }
}

// setDisplayShouldReduceMotion applies to the whole display rather than one host, so it is cleared
// after the loop to keep later tests from inheriting it.
TEST(PrimaryButtonStyle, PressShrinksUnlessMotionIsReduced) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        setDisplayShouldReduceMotion(reduce);
        OffscreenHost host(
            [] {
                return Button("Start show", [] {})
                    .buttonStyle(PrimaryButtonStyle(false, Theme::lightFill, Theme::onLight))
                    .padding(4)
                    .background(View(Color::white));
            },
            {.width = 200, .size = std::nullopt, .scale = 4, .colorScheme = ColorScheme::light});
        TestDriver driver(host);
        const Size size = host.update();
        // Just inside the chip's leading edge: the 3 % shrink uncovers it; the press fade alone does not.
        const Point edge{4 + 0.6, size.height / 2};
        // A blue channel under 0.5 means the chip fill covers the point. Above 0.9 means the white
        // background shows through once the chip has shrunk.
        EXPECT_LT(host.render().colorAt(edge).blue, 0.5);
        driver.press("Start show");
        host.advance(1);
        EXPECT_EQ(host.render().colorAt(edge).blue > 0.9, !reduce);
        driver.release();
    }
    setDisplayShouldReduceMotion(false);
}

} // namespace
} // namespace corvelane
