/*
 * Checks that corvelane links and cue words from another app start, stop, extend or toggle the
 * show and turn switches on or off. Each check builds a fresh demo store in a chosen phase with
 * `storeIn` and sends it a link through `open`, which parses the text and hands the URL to the
 * store. It then reads the result back through `phaseOf`. Cue words reach the store directly
 * through `cue`, together with the text recorded as how the show started.
 */
#include "StoreFixture.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::demoMac;
using testkit::demoMoment;

// The three phases the checks compare; standby is whatever is neither live nor dark.
enum class Phase { dark, standby, live };

Phase phaseOf(const StageStore& store) {
    // Live is tested first and dark second, so any other phase, such as the countdown after a
    // start by hand, counts as standby.
    return store.phase().isLive() ? Phase::live : store.phase().isDark() ? Phase::dark : Phase::standby;
}

// A demo store (counting down before a start by hand, no time limit) put into `phase`: standby by a
// hand start, live by a share that the end of sharing stops.
std::shared_ptr<StageStore> storeIn(Phase phase) {
    auto store = StageStore::demo(demoMoment(), std::nullopt, std::nullopt, demoMac(), false);
    store->editSettings([](StageSettings& settings) {
        settings.countdown = true;
        settings.timeLimitMinutes.reset();
    });
    if (phase == Phase::standby) {
        store->startShow("Started from the menu");
    } else if (phase == Phase::live) {
        // Three sharing observations in a row are what this helper feeds to reach live; the check
        // below confirms that it got there.
        for (int i = 0; i < 3; ++i) {
            store->demoObserve(DemoCapture::zoomSharing());
        }
    }
    // EXPECT rather than ASSERT, so a store that missed its phase is reported but still returned
    // to the caller.
    EXPECT_EQ(phaseOf(*store), phase);
    return store;
}

void open(StageStore& store, const char* link) {
    const auto url = base::Url::parse(link);
    // An ASSERT in a void helper returns only from `open`, not from the test; the streamed link
    // names the text that failed to parse.
    ASSERT_TRUE(url) << link;
    store.handle(*url);
}

TEST(OutsideCues, LinkWordsActOnTheShowInEachPhase) {
    struct Case {
        const char* link;
        Phase before;
        Phase after;
    };
    // The scheme and the word match in any case, and a query, a fragment or an empty host before
    // the word is ignored. A start moves dark to standby and standby to live, and leaves live as
    // it is. Extend changes neither dark nor standby. Toggle and go flip the show, so a standby
    // show goes dark.
    const Case cases[] = {
        {"corvelane://start", Phase::dark, Phase::standby},
        {"CORVELANE://START", Phase::dark, Phase::standby},
        {"corvelane://Start?go=now#x", Phase::dark, Phase::standby},
        {"corvelane:///start", Phase::dark, Phase::standby},
        {"corvelane://start", Phase::standby, Phase::live},
        {"corvelane://start", Phase::live, Phase::live},
        {"corvelane://stop", Phase::standby, Phase::dark},
        {"corvelane://stop", Phase::live, Phase::dark},
        {"corvelane://stop", Phase::dark, Phase::dark},
        {"corvelane://extend", Phase::dark, Phase::dark},
        {"corvelane://extend", Phase::standby, Phase::standby},
        {"corvelane://toggle", Phase::dark, Phase::standby},
        {"corvelane://toggle", Phase::live, Phase::dark},
        {"corvelane://go", Phase::dark, Phase::standby},
        {"corvelane://go", Phase::standby, Phase::dark},
        // A switch link without a switch, or naming none, toggles the show.
        {"corvelane://switch", Phase::dark, Phase::standby},
        {"corvelane://switch/curtains/on", Phase::live, Phase::dark},
        // Other schemes and links without words do nothing.
        {"notcorvelane://start", Phase::dark, Phase::dark},
        {"corvelane://", Phase::live, Phase::live},
        {"corvelane:", Phase::dark, Phase::dark},
    };
    for (const auto& c : cases) {
        auto store = storeIn(c.before);
        open(*store, c.link);
        // The enum class is cast to int only so that it can be streamed into the failure message.
        EXPECT_EQ(phaseOf(*store), c.after) << c.link << " from phase " << static_cast<int>(c.before);
    }
}

TEST(OutsideCues, AStartFromALinkIsRecordedAndMakesALiveShowOneStartedByHand) {
    auto dark = storeIn(Phase::dark);
    open(*dark, "corvelane://start");
    // Moves the demo on so the started show has a current record whose `how` can be read.
    dark->demoAdvance(3, 1);
    ASSERT_TRUE(dark->show().current());
    EXPECT_EQ(dark->show().current()->how, "Started from a Shortcut or link");

    auto live = storeIn(Phase::live);
    // A show that went live by sharing is not manual; after the start link it is, so the five
    // desk-only observations that follow no longer end it.
    ASSERT_FALSE(live->show().manual());
    open(*live, "corvelane://start");
    EXPECT_TRUE(live->show().manual());
    for (int i = 0; i < 5; ++i) {
        live->demoObserve(testkit::deskOnly());
    }
    EXPECT_TRUE(live->phase().isLive()); // the end of sharing no longer stops it
}

TEST(OutsideCues, ExtendAddsAQuarterHourToALiveShowAndRepublishes) {
    auto store = storeIn(Phase::live);
    // The limit is set after the show is live, so stopping and restarting gives a show started
    // under it, with an `endsAt` to extend.
    store->editSettings([](StageSettings& settings) { settings.timeLimitMinutes = 30; });
    open(*store, "corvelane://stop");
    open(*store, "corvelane://start");
    store->demoAdvance(3, 1);
    ASSERT_TRUE(store->show().endsAt());
    const TimePoint before = *store->show().endsAt();
    int announcements = 0;
    auto token = store->willChange().subscribe([&] { ++announcements; });
    open(*store, "corvelane://extend");
    // 15 * 60 = 900 seconds, which is the quarter hour; the subscription must also have seen at
    // least one announcement.
    EXPECT_EQ(*store->show().endsAt(), addSeconds(before, 15 * 60));
    EXPECT_GT(announcements, 0);
}

TEST(OutsideCues, SwitchLinksTurnOnOffOrToggle) {
    auto store = storeIn(Phase::dark);
    open(*store, "corvelane://switch/darkMode/on");
    EXPECT_TRUE(store->board().isOn(SwitchKind::darkMode));
    // The switch name matches in any case, and words after on or off are ignored.
    open(*store, "corvelane://switch/DARKMODE/on/later");
    EXPECT_TRUE(store->board().isOn(SwitchKind::darkMode));
    open(*store, "corvelane://switch/darkmode/off/now");
    EXPECT_FALSE(store->board().isOn(SwitchKind::darkMode));
    open(*store, "corvelane://switch/darkmode/off");
    EXPECT_FALSE(store->board().isOn(SwitchKind::darkMode));

    // With no word after the switch name, or with an unknown word such as flip, the switch is
    // toggled; no switch link here changes the phase.
    open(*store, "corvelane://switch/hideDock");
    EXPECT_TRUE(store->board().isOn(SwitchKind::hideDock));
    open(*store, "corvelane:///switch/hidedock/flip");
    EXPECT_FALSE(store->board().isOn(SwitchKind::hideDock));
    EXPECT_TRUE(store->phase().isDark());

    // The screen saver runs on "on" and with no word, never on "off".
    open(*store, "corvelane://switch/screensaver/off");
    EXPECT_EQ(store->fake()->screenSaverStarts(), 0);
    open(*store, "corvelane://switch/screenSaver");
    open(*store, "corvelane://switch/screenSaver/on");
    EXPECT_EQ(store->fake()->screenSaverStarts(), 2);
}

TEST(OutsideCues, CueWordsFromAnotherAppInAnyCase) {
    auto store = storeIn(Phase::live);
    store->editSettings([](StageSettings& settings) { settings.timeLimitMinutes = 30; });
    store->cue("stop", "Cued by another app");
    EXPECT_TRUE(store->phase().isDark());
    store->cue("toggle", "Cued by another app");
    // Toggle from dark leads to standby, which shows as a `standbyUntil` time.
    EXPECT_TRUE(store->phase().standbyUntil());
    store->cue("START", "Cued by another app");
    ASSERT_TRUE(store->phase().isLive());
    EXPECT_EQ(store->show().current()->how, "Cued by another app");
    const TimePoint before = *store->show().endsAt();
    store->cue("Extend", "Cued by another app");
    EXPECT_EQ(*store->show().endsAt(), addSeconds(before, 15 * 60));
    // An empty cue word toggles the show, as a bare link does, so this live show goes dark.
    store->cue("", "Cued by another app");
    EXPECT_TRUE(store->phase().isDark());
}

} // namespace
} // namespace corvelane
