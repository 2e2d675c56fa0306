// The home page through its phases, its one banner, the stage header's curtain and the keys.
#include "DropdownScenes.hpp"
#include "Platform/UI/Environment.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;
using namespace testkit;

// The stage header: one element, read out as its accessibility text.
SemanticElement header(Dropdown& dropdown) {
    // Takes the first reported element, so the header must stay first in the dropdown's semantic
    // order; anything placed above it would make every label and text check below read the wrong
    // element.
    return dropdown.elements().front();
}

// Whole-string equality, not a substring search: a text that only contains the wanted one does not
// count.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(HomeView, EachPhaseShowsItsTextsAndControls) {
    // Labels and header texts must match exactly, each entry of texts must appear somewhere, and
    // firstControls must be the leading run of controls in order.
    struct Case {
        const char* name;
        std::function<Scene()> scene;
        std::string spoken;
        std::string onStage; // the header's visible texts
        std::vector<std::string> texts;
        std::vector<std::string> firstControls;
    };
    // The spoken minutes are the visible clock rounded to the nearest minute, a half rounding up:
    // 12:30 is read as 13 min, 8:21 as 8 min.
    const Case cases[] = {
        {"dark",
         darkWithPlan,
         "House open. Nothing is being shared.",
         "HOUSE OPEN Waiting in the wings for a share or recording",
         {"Starts by itself when an app shares or records your screen. Or ⌥-click the icon.", "CUE LIST"},
         {"Raise the Curtain, ⌃⌥⌘S", "Edit…", "Hide desktop icons"}},
        {"standby",
         standbyAtThree,
         "Standby, 3",
         "3 STANDBY",
         {"CUE LIST"},
         {"Cancel", "Edit…", "Hide desktop icons"}},
        {"live",
         liveWithRecords,
         "On stage for 13 min. Zoom is sharing your screen",
         "ON STAGE 12:30 Zoom is sharing your screen",
         {"Ends when sharing stops · Kept: Tallowin, Keynote, zoom.us", "CUE LIST · SET"},
         {"Bring It Down", "+15 min", "Edit…", "Show all"}},
        {"live by hand",
         liveWithTimeLimit,
         "On stage for 8 min. ",
         "ON STAGE 8:21 Started with ⌃⌥⌘S",
         {"Ends in 21:39 · Kept: Tallowin, Keynote"},
         {"Bring It Down", "+15 min"}},
        {"just ended",
         justEndedLeftAlone,
         "House open. Nothing is being shared.",
         "HOUSE OPEN Waiting in the wings for a share or recording",
         {"Curtain down · 12 changes put back, 1 left as you set it."},
         {"Raise the Curtain, ⌃⌥⌘S", "Details", "Dismiss", "Edit…"}},
        {"recovered",
         recoveredAtLaunch,
         "House open. Nothing is being shared.",
         "HOUSE OPEN Waiting in the wings for a share or recording",
         {"Corvelane quit during a show. At launch it put back 7 things and left 1 you'd changed yourself."},
         {"Raise the Curtain, ⌃⌥⌘S", "Run sheet", "Dismiss", "Edit…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene = c.scene();
        Dropdown dropdown(scene.store);
        // update lays the page out and returns its size; the width stays 360 points in every
        // phase, the 720 pixels the gallery checks at 2×.
        EXPECT_EQ(dropdown.host.update().width, 360);
        EXPECT_EQ(header(dropdown).label, c.spoken);
        EXPECT_EQ(header(dropdown).text, c.onStage);
        const auto texts = dropdown.texts();
        for (const std::string& text : c.texts) {
            EXPECT_TRUE(contains(texts, text)) << text;
        }
        const auto controls = dropdown.controls();
        // Guards the iterator arithmetic on the next line: with fewer controls than expected,
        // begin() plus the count would run past the end.
        ASSERT_GE(controls.size(), c.firstControls.size());
        EXPECT_EQ(std::vector<std::string>(controls.begin(), controls.begin() + long(c.firstControls.size())),
                  c.firstControls);
        // The footer closes every page of the home view.
        EXPECT_EQ(controls.back(), "Quit Corvelane (puts everything back)");
    }
}

TEST(HomeView, TheLiveNoteSaysWhatTheShowWillDo) {
    StageSettings settings = StageStore::demoSettings();
    settings.countdown = false;
    settings.keepVisible.clear();
    auto store = demoStore(settings);
    // Nothing in front and no Tallowin: a show keeps both in view.
    store->fake()->front.reset();
    // Removes the eighth demo app by position, so this drops Tallowin only while the demo list
    // keeps it at that place.
    store->fake()->apps.erase(store->fake()->apps.begin() + 7);
    store->startShow("Started from the menu");
    Dropdown dropdown(store);
    EXPECT_TRUE(dropdown.shows("On until you bring it down"));
    // With no limit set, +15 min sets one fifteen minutes from now: 15 × 60 gives the 900 seconds
    // checked below.
    EXPECT_TRUE(dropdown.click("+15 min"));
    EXPECT_TRUE(dropdown.shows("Ends in 15:00"));
    EXPECT_EQ(store->show().remaining(), 900);

    // More kept apps than three: only the first three, in the show's order, are named.
    settings.keepVisible = {"com.apple.Keynote", "com.apple.Safari", "com.apple.mail", "com.apple.Notes",
                            "com.apple.finder"};
    // The expected three do not follow keepVisible: Tallowin leads though it is not listed there,
    // so the check pins the show's own order rather than the settings'.
    auto kept = demoStore(settings);
    kept->startShow("Started from the menu");
    Dropdown five(kept);
    EXPECT_TRUE(five.shows("On until you bring it down · Kept: Tallowin, Keynote, Notes — 📝 ideas"));
}

// A run sheet whose strike put back `restored` changes and found `leftAlone` changed by hand, with
// `problems` cues that could not be set.
RunSheet sheetWith(int restored, int leftAlone, int problems) {
    RunSheet sheet(demoMoment(), "Started from the menu", std::nullopt);
    sheet.endedAt = addSeconds(demoMoment(), 60);
    // Failures go among the cues, the rest in the strike; the banner's couldn't-be count comes
    // from failed cues, repeated keys counted one by one, so sheetWith(4, 1, 2) reads 2 couldn't
    // be.
    for (int i = 0; i < problems; ++i) {
        sheet.cues.emplace_back(EffectKey(EffectKind::darkMode), CueOutcome::failed("System Events refused"),
                                demoMoment());
    }
    for (int i = 0; i < restored; ++i) {
        sheet.strike.emplace_back(EffectKey(EffectKind::dockAutohide), CueOutcome::restored(), demoMoment());
    }
    for (int i = 0; i < leftAlone; ++i) {
        sheet.strike.emplace_back(EffectKey(EffectKind::alertVolume), CueOutcome::leftAlone(), demoMoment());
    }
    return sheet;
}

TEST(HomeView, OneBannerShowsTheFirstThatApplies) {
    struct Case {
        const char* name;
        std::optional<RunSheet> recovered;
        std::optional<RunSheet> justEnded;
        bool live;
        bool hotkeyTaken;
        std::optional<std::string> text; // none: no banner
        std::optional<std::string> action;
        bool dismissable;
    };
    // Across the cases the priority is recovery, then the ended show when not live, then the
    // hotkey clash; Details appears only if something was left alone or failed, only the hotkey
    // banner cannot be dismissed, and counts pick singular or plural.
    const Case cases[] = {
        {"recovery first", sheetWith(3, 1, 0), sheetWith(1, 0, 0), false, true,
         "Corvelane quit during a show. At launch it put back 3 things and left 1 you'd changed yourself.",
         "Run sheet", true},
        {"nothing put back", sheetWith(0, 0, 0), std::nullopt, false, false,
         "Corvelane quit during a show. At launch it put back 0 things.", "Run sheet", true},
        {"one thing", sheetWith(1, 2, 0), std::nullopt, false, false,
         "Corvelane quit during a show. At launch it put back 1 thing and left 2 you'd changed yourself.",
         "Run sheet", true},
        {"a clean end has no details", std::nullopt, sheetWith(1, 0, 0), false, true,
         "Curtain down · 1 change put back.", std::nullopt, true},
        {"none put back", std::nullopt, sheetWith(0, 0, 0), false, false,
         "Curtain down · 0 changes put back.", std::nullopt, true},
        {"left alone", std::nullopt, sheetWith(4, 1, 2), false, false,
         "Curtain down · 4 changes put back, 1 left as you set it, 2 couldn't be.", "Details", true},
        {"left alone, several", std::nullopt, sheetWith(2, 2, 0), false, false,
         "Curtain down · 2 changes put back, 2 left as you set them.", "Details", true},
        {"a problem alone", std::nullopt, sheetWith(2, 0, 1), false, false,
         "Curtain down · 2 changes put back, 1 couldn't be.", "Details", true},
        {"no ended banner while live", std::nullopt, sheetWith(1, 0, 0), true, true,
         "A hotkey is already used by another app. Pick another in Settings.", "Settings", false},
        {"nothing to say", std::nullopt, sheetWith(1, 0, 0), true, false, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRig rig;
        if (c.hotkeyTaken) {
            rig.services->takenHotkeys = {1};
        }
        auto store = rig.make();
        store->registerHotkeys();
        if (c.live) {
            // A false second argument skips the countdown: the show goes straight to live, as the
            // key test below also relies on.
            store->startShow("Started from the menu", false);
        }
        store->setRecovered(c.recovered);
        store->setJustEnded(c.justEnded);
        Dropdown dropdown(store);

        const auto texts = dropdown.texts();
        // rfind at position 0 is a starts-with test; only the first text that opens like any
        // banner is checked, which assumes one banner at a time.
        const auto banner = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
            return text.rfind("Corvelane quit", 0) == 0 || text.rfind("Curtain down", 0) == 0 ||
                   text.rfind("A hotkey", 0) == 0;
        });
        if (!c.text) {
            EXPECT_EQ(banner, texts.end());
            continue;
        }
        ASSERT_NE(banner, texts.end());
        EXPECT_EQ(*banner, *c.text);
        const auto controls = dropdown.controls();
        for (const char* action : {"Run sheet", "Details"}) {
            // Comparing the optional with each name requires both actions absent when the case's
            // action is none or Settings, and exactly the named one present otherwise.
            EXPECT_EQ(contains(controls, action), c.action == action) << action;
        }
        EXPECT_EQ(contains(controls, "Dismiss"), c.dismissable);
    }
}

// Banners stack: dismissing the recovery reveals the ended show's banner beneath it, and a second
// Dismiss clears that too.
TEST(HomeView, DismissingTheRecoveryShowsTheEndOfTheLastShow) {
    auto store = demoStore();
    store->setRecovered(sheetWith(2, 0, 0));
    store->setJustEnded(sheetWith(1, 1, 0));
    Dropdown dropdown(store);
    EXPECT_TRUE(dropdown.click("Dismiss"));
    EXPECT_FALSE(store->recovered());
    EXPECT_TRUE(dropdown.shows("Curtain down · 1 change put back, 1 left as you set it."));
    EXPECT_TRUE(dropdown.click("Dismiss"));
    EXPECT_FALSE(store->justEnded());
    EXPECT_EQ(store->show().sheets().size(), 0u) << "dismissing touches no history";
}

// The header's picture: velvet where a curtain hangs, the stage where it is drawn aside.
bool velvetAt(const Image& image, double x) {
    // Samples the row 50 points down; the 0.25 floor reads components on a 0-to-1 scale, so red
    // 0.5 with green 0.2 is velvet while a grey of 0.4 fails, 0.4 not exceeding 0.72.
    const RGBA c = image.colorAt({x, 50});
    return c.red > 1.8 * c.green && c.red > 0.25;
}
// In dropdown coordinates: the header's middle, and 60 pt in from its left edge.
constexpr double middle = 180;
// 60 pt in from a header edge that sits 12 pt inside the dropdown: 12 + 60 = 72.
constexpr double wing = 72;

TEST(HomeView, TheCurtainsFollowThePhase) {
    auto store = demoStore();
    Dropdown dropdown(store);
    Image dark = dropdown.host.render();
    EXPECT_TRUE(velvetAt(dark, middle));
    EXPECT_TRUE(velvetAt(dark, wing));

    // The true argument runs the countdown, so after three seconds of animation the phase is
    // standby, with only the middle opened.
    store->startShow("Started from the menu", true);
    dropdown.host.advance(3);
    Image standby = dropdown.host.render();
    EXPECT_FALSE(velvetAt(standby, middle)) << "half open";
    EXPECT_TRUE(velvetAt(standby, wing));

    // demoAdvance moves the store past the three-second countdown into live; the host then gets
    // three seconds for the curtain to settle before the picture.
    store->demoAdvance(3, 1);
    dropdown.host.advance(3);
    Image live = dropdown.host.render();
    EXPECT_FALSE(velvetAt(live, middle));
    EXPECT_FALSE(velvetAt(live, wing)) << "drawn aside";
}

TEST(HomeView, TheCurtainSwingsOpenUnlessMotionIsReduced) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "full motion");
        setDisplayShouldReduceMotion(reduce);
        StageSettings settings = StageStore::demoSettings();
        settings.countdown = false;
        auto store = demoStore(settings);
        Dropdown dropdown(store);
        // Lets the first frame's animations settle before the click, so the check at 0.2 s sees
        // only the curtain's own motion.
        dropdown.host.advance(1);
        EXPECT_TRUE(dropdown.driver.click("Raise the Curtain, ⌃⌥⌘S"));
        dropdown.host.update();
        dropdown.host.advance(0.2);
        // The fade is over after 0.18 s; the curtain's spring has barely started.
        EXPECT_EQ(velvetAt(dropdown.host.render(), wing), !reduce);
        dropdown.host.advance(2);
        EXPECT_FALSE(velvetAt(dropdown.host.render(), wing));
    }
    // The reduce-motion flag is set outside this test's objects, so it is put back to full motion
    // for whatever runs next.
    setDisplayShouldReduceMotion(false);
}

TEST(HomeView, ReturnRaisesTheCurtainAndEscapeCancelsTheCountdown) {
    auto store = demoStore();
    Dropdown dropdown(store);
    // Return presses the page's default button; with the demo settings' countdown on, that enters
    // standby at 3 rather than live.
    EXPECT_TRUE(dropdown.host.keyDown(Key::returnKey));
    EXPECT_EQ(store->countdown(), 3);
    ASSERT_TRUE(store->phase().standbyUntil());
    // Laid out again so Escape meets the standby page with its Cancel, not the page from before
    // the key.
    dropdown.host.update();
    EXPECT_TRUE(dropdown.host.keyDown(Key::escape));
    EXPECT_TRUE(store->phase().isDark());
    // Live, neither key has a button to press.
    store->startShow("Started from the menu", false);
    dropdown.host.update();
    EXPECT_FALSE(dropdown.host.keyDown(Key::returnKey));
    EXPECT_FALSE(dropdown.host.keyDown(Key::escape));
    EXPECT_TRUE(store->phase().isLive());
}

} // namespace
} // namespace corvelane
