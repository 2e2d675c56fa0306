// Renders every kit component in light and dark, and the theatre header at its key openings and
// light levels, into the build tree's ui-gallery folder. The pictures are for eyes; the checks here
// only make sure each one was written and is not blank.
#include "Corvelane/DesignKit/Banner.hpp"
#include "Corvelane/DesignKit/CueCard.hpp"
#include "Corvelane/DesignKit/CueNumber.hpp"
#include "Corvelane/DesignKit/IconButton.hpp"
#include "Corvelane/DesignKit/Kicker.hpp"
#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/PrimaryButtonStyle.hpp"
#include "Corvelane/DesignKit/Proscenium.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Tag.hpp"
#include "Corvelane/DesignKit/Tally.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;
namespace fs = std::filesystem;

// Every test in this file writes under this build-time folder. writeBoth and the rising test
// create it before writing, so it need not exist beforehand.
const fs::path galleryDir = CORVELANE_UI_GALLERY_DIR;

using Prepare = std::function<void(ViewHost&, TestDriver&)>;

// A caption beside each sample, so a reader knows which state is which.
View caption(std::string text) {
    // Small type in ink3 keeps the caption visually behind the sample it labels.
    return Text(std::move(text)).font(Theme::Typo::small).foregroundStyle(Theme::ink3);
}

// The caption column is fixed at 110 points and leading-aligned, so every sample in a sheet starts
// at the same x. The zero-minimum Spacer absorbs leftover width, which keeps the content beside
// its caption.
View sample(std::string name, View content) {
    return HStack({VerticalAlignment::center, Theme::Space::m},
                  {caption(std::move(name)).frame(110, std::nullopt, Alignment::leading), std::move(content),
                   Spacer(0)});
}

// The canvas colour is painted behind the padded stack, so each image shows the kit against the
// background of the scheme it was rendered in.
View sheet(std::vector<View> rows) {
    return VStack({HorizontalAlignment::leading, Theme::Space::m}, std::move(rows))
        .padding(Theme::Space::l)
        .background(View(Theme::canvas));
}

// Writes `name`-light.png and `name`-dark.png; `prepare` may point at or press controls first.
void writeBoth(const std::string& name, std::function<View()> root, double width,
               const Prepare& prepare = {}) {
    // Created on every call, so a fresh build tree needs no setup step before the gallery runs.
    fs::create_directories(galleryDir);
    // Each scheme gets its own host built from the same root factory, so nothing the first render
    // changes carries into the second host's view state.
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const std::string suffix = scheme == ColorScheme::light ? "-light.png" : "-dark.png";
        // The height is left to the content at this width. Scale 2 doubles the pixel density, so a
        // 360-point sheet is meant to come out 720 pixels wide.
        OffscreenHost host(root, {.width = width, .size = std::nullopt, .scale = 2, .colorScheme = scheme});
        // Layout has to happen before a TestDriver can find controls by their labels.
        host.update();
        // The driver is only built when a prepare step was passed, and it acts on this host
        // directly.
        if (prepare) {
            TestDriver driver(host);
            prepare(host, driver);
        }
        const Image image = host.render();
        // These three checks are the whole test: the image has width, the PNG was written, and it
        // is over 1000 bytes, which is the file's test for "not blank".
        EXPECT_GT(image.pixelWidth(), 0);
        const fs::path file = galleryDir / (name + suffix);
        EXPECT_TRUE(image.writePNG(file.string())) << file;
        EXPECT_GT(fs::file_size(file), 1000u) << file;
    }
}

// One sheet holds every text-like component. CueNumber is shown with one-, two- and three-digit
// values under both flags, and Tag is shown with and without a symbol.
TEST(Gallery, TextComponents) {
    writeBoth(
        "kicker-tag-cue",
        [] {
            return sheet({
                sample("Kicker", Kicker("Cue list", Theme::ink3)),
                sample("Kicker, accent", Kicker("On stage tonight", Theme::light)),
                sample("Tag", Tag("Put back", "checkmark", Theme::sage, Theme::sage.opacity(0.12))),
                sample("Tag, warning",
                       Tag("Couldn’t be", "exclamationmark.triangle", Theme::velvet, Theme::velvetSoft)),
                sample("Tag, no symbol", Tag("Live", std::nullopt, Theme::light, Theme::lightSoft)),
                sample("CueNumber",
                       HStack({VerticalAlignment::center, 6}, {CueNumber(0, false), CueNumber(1, true),
                                                               CueNumber(12, false), CueNumber(128, true)})),
                sample("Tally", HStack({VerticalAlignment::center, 12}, {Tally(7), Tally(12)})),
                sample("cueCard", cueCard(VStack({HorizontalAlignment::leading, 4},
                                                 {Text("Hide the Dock").font(Theme::Typo::bodyStrong),
                                                  Text("Put back when the share ends")
                                                      .font(Theme::Typo::small)
                                                      .foregroundStyle(Theme::ink2)}),
                                          Theme::Space::m, Theme::Radius::card)),
            });
        },
        360);
}

// Only the Compact row uses the second style. The "Hovered" and "Pressed" rows are ordinary
// buttons: they only look hovered or pressed because writeButtons targets them by those exact
// labels, so renaming a label leaves that picture in its normal state without any check failing.
View buttons(std::shared_ptr<const ButtonStyle> style, std::shared_ptr<const ButtonStyle> compactStyle) {
    return sheet({
        sample("Normal", Button("Start show", [] {}).buttonStyle(style)),
        sample("Hovered", Button("Hovered", [] {}).buttonStyle(style)),
        sample("Pressed", Button("Pressed", [] {}).buttonStyle(style)),
        sample("Disabled", Button("Disabled", [] {}).buttonStyle(style).disabled(true)),
        sample("Compact", Button("Extend 15 min", [] {}).buttonStyle(compactStyle)),
    });
}

// Points at "Hovered" and lets the hover fade finish, then renders "Pressed" held down.
// The pointer can only be in one place, so the two states come from two renders.
void writeButtons(const std::string& name, std::function<View()> root) {
    // Each writeBoth call writes both schemes, so one style yields four files:
    // name-hovered-light/dark and name-pressed-light/dark.
    writeBoth(name + "-hovered", root, 360, [](ViewHost& host, TestDriver& driver) {
        driver.hover("Hovered");
        // One second of animation time lets the hover transition settle before the render.
        host.advance(1);
    });
    writeBoth(name + "-pressed", root, 360, [](ViewHost& host, TestDriver& driver) {
        // The button is pressed but never released, so it is still held down when writeBoth
        // renders.
        driver.press("Pressed");
        host.advance(1);
    });
}

// The two styles passed to buttons differ only in their first argument: false for the main rows,
// true for the Compact row, each with its own colours.
TEST(Gallery, ButtonStyles) {
    writeButtons("primary-button", [] {
        return buttons(std::make_shared<PrimaryButtonStyle>(false, Theme::lightFill, Theme::onLight),
                       std::make_shared<PrimaryButtonStyle>(true, Theme::velvetMid, Color::white));
    });
    writeButtons("quiet-button", [] {
        return buttons(std::make_shared<QuietButtonStyle>(false, Theme::ink),
                       std::make_shared<QuietButtonStyle>(true, Theme::light));
    });
}

TEST(Gallery, IconButtonsAndLamps) {
    // The bools live in shared_ptrs so the binding closures copied into each view keep them alive.
    // Both scheme hosts read and write the same two values; nothing here clicks a toggle, so both
    // images show one on and one off.
    auto on = std::make_shared<bool>(true);
    auto off = std::make_shared<bool>(false);
    writeBoth(
        "icon-lamp",
        [on, off] {
            return sheet({
                sample("IconButton",
                       HStack({VerticalAlignment::center, 4},
                              {IconButton("list.bullet.clipboard", "Run sheets", [] {}),
                               IconButton("gearshape", "Settings", [] {}),
                               IconButton("power", "Quit Corvelane (puts everything back)", [] {})})),
                sample("LampToggle on",
                       LampToggle({[on] { return *on; }, [on](bool v) { *on = v; }}, "Lamp on")),
                sample("LampToggle off",
                       LampToggle({[off] { return *off; }, [off](bool v) { *off = v; }}, "Lamp off")),
            });
        },
        360,
        [](ViewHost& host, TestDriver& driver) {
            driver.hover("Settings"); // the wash behind a hovered icon button
            // Lets the hover wash finish fading in before the render.
            host.advance(1);
        });
}

// The five banners cover the argument combinations: title, action and dismiss together; the same
// with a different icon; title and action without dismiss; dismiss only, with no title and a null
// action; and neither title nor any callback.
TEST(Gallery, Banners) {
    writeBoth(
        "banner",
        [] {
            return sheet({
                Banner(
                    "arrow.uturn.backward.circle",
                    "Corvelane quit during a show. At launch it put back 3 things and left 1 you'd changed "
                    "yourself.",
                    Theme::light, Theme::lightSoft, "Run sheet", [] {}, [] {}),
                Banner(
                    "checkmark.circle",
                    "Curtain down · 4 changes put back, 1 left as you set it, 2 couldn't be.", Theme::sage,
                    Theme::sage.opacity(0.12), "Details", [] {}, [] {}),
                Banner("keyboard", "⌃⌥⌘S is taken by another app. Pick another in Settings.", Theme::velvet,
                       Theme::velvetSoft, "Settings", [] {}),
                Banner("checkmark.circle", "Curtain down · 1 change put back.", Theme::sage,
                       Theme::sage.opacity(0.12), std::nullopt, nullptr, [] {}),
                Banner("keyboard", "No action and no cross.", Theme::velvet, Theme::velvetSoft),
            });
        },
        360);
}

// The threshold picks the content: below 0.5 a "3 / STANDBY" countdown, from 0.5 up the ON STAGE
// tally, timer and line of text. Of the test openings, 0.0 and 0.42 get the countdown and 1.0 gets
// the live view.
View stageSample(double open) {
    if (open < 0.5) {
        return VStack({HorizontalAlignment::center, 4},
                      {Text("3")
                           .font(Font::system(54, FontWeight::heavy)
                                     .withWidth(FontWidth::condensed)
                                     .monospacedDigit())
                           .foregroundStyle(Theme::lightGlow)
                           .shadow(Theme::lightFill.opacity(0.8), 14),
                       Text("STANDBY")
                           .font(Font::system(12, FontWeight::heavy).withWidth(FontWidth::condensed))
                           .tracking(3)
                           .foregroundStyle(Theme::lightGlow.opacity(0.75))})
            .padding(Edges::top, 14);
    }
    // lineLimit(1) with middle truncation keeps the bottom line to one row and keeps both ends of
    // a long description visible.
    return VStack({HorizontalAlignment::center, 4},
                  {HStack({VerticalAlignment::center, 6},
                          {Tally(7),
                           Text("ON STAGE")
                               .font(Font::system(13, FontWeight::heavy).withWidth(FontWidth::condensed))
                               .tracking(3)
                               .foregroundStyle(Color::white.opacity(0.9))}),
                   Text("0:12:34")
                       .font(Font::system(30, FontWeight::semibold, FontDesign::monospaced).monospacedDigit())
                       .foregroundStyle(Theme::lightGlow),
                   Text("Meeting app is sharing your screen")
                       .font(Theme::Typo::small)
                       .foregroundStyle(Color::white.opacity(0.62))
                       .lineLimit(1)
                       .truncationMode(TruncationMode::middle)})
        .padding(Edges::top, 14);
}

// Content for the front curtain. Proscenium receives it as the second view, next to the stage
// content.
View curtainSample() {
    return VStack({HorizontalAlignment::center, 5},
                  {Text("HOUSE OPEN")
                       .font(Font::system(17, FontWeight::heavy).withWidth(FontWidth::condensed))
                       .tracking(4)
                       .foregroundStyle(Theme::lightGlow.opacity(0.92))
                       .shadow(Color::black.opacity(0.5), 2, 0, 1),
                   Text("Waiting in the wings for a share or recording")
                       .font(Theme::Typo::small)
                       .foregroundStyle(Color::white.opacity(0.72))})
        .padding(Edges::top, 12);
}

std::string number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

// Three openings times three light levels gives nine headers and eighteen files, for example
// proscenium-open0.42-lit0.45-light.png. Every header is 148 points tall.
TEST(Gallery, ProsceniumAtEveryOpeningAndLight) {
    for (const double open : {0.0, 0.42, 1.0}) {
        for (const double lit : {0.0, 0.45, 1.0}) {
            writeBoth(
                "proscenium-open" + number(open) + "-lit" + number(lit),
                [open, lit] { return Proscenium(open, lit, 148, stageSample(open), curtainSample()); },
                Theme::popoverWidth);
        }
    }
}

// The curtain rising: 0.3 s into Motion.curtain from closed and dark to open and lit, so panels,
// tie-backs, light and both contents are caught between their end values.
TEST(Gallery, ProsceniumMidwayThroughTheCurtainAnimation) {
    // The root closure captures open and lit by reference. Changing them, then calling invalidate
    // and update, rebuilds the header with the new values.
    double open = 0, lit = 0;
    auto root = [&] {
        // MotionAnimation is keyed on open, so a change in open is animated with Motion::curtain.
        // stageSample(1) keeps the live stage content throughout, whatever the opening.
        return MotionAnimation(Proscenium(open, lit, 148, stageSample(1), curtainSample()), Motion::curtain,
                               open);
    };
    OffscreenHost host(
        root,
        {.width = Theme::popoverWidth, .size = std::nullopt, .scale = 2, .colorScheme = ColorScheme::light});
    // The first update records the closed, dark state; the later change animates from it.
    host.update();
    open = 1;
    lit = 1;
    // Without invalidate the host would not call root again, and the new open and lit would never
    // reach the view.
    host.invalidate();
    host.update();
    // 0.3 s of animation time lands between the closed and open end values.
    host.advance(0.3);
    fs::create_directories(galleryDir);
    // Only the light scheme is written here, and there is no size check like writeBoth's.
    EXPECT_TRUE(host.writePNG((galleryDir / "proscenium-rising.png").string()));
}

// As the dropdown holds it: inset by the page margin, so every shape is drawn away from the origin.
TEST(Gallery, ProsceniumInsideThePage) {
    // Padding by Space::m moves the header off the origin, while the width passed stays the
    // popover width.
    writeBoth(
        "proscenium-in-page-open0.42-lit0.45",
        [] {
            return Proscenium(0.42, 0.45, 148, stageSample(0.42), curtainSample())
                .padding(Theme::Space::m)
                .background(View(Theme::canvas));
        },
        Theme::popoverWidth);
}

// A header far narrower than the dropdown keeps its floors: 26 pt panels, three folds, four swags.
TEST(Gallery, ProsceniumNarrow) {
    // Empty contents leave only the drawn proscenium, at 90 points wide.
    writeBoth(
        "proscenium-narrow-open1-lit1", [] { return Proscenium(1, 1, 148, EmptyView(), EmptyView()); }, 90);
}

} // namespace
} // namespace corvelane
