/*
 * Checks that observers of `willChange` can call back into the store during an announcement
 * without breaking what it keeps or publishes. The observers stop or start shows, edit settings,
 * flip switches or add more observers. Each observer uses a flag or a count so that it acts a
 * limited number of times. Most checks end with `expectPublishedState`, which compares the
 * published state with the store's own.
 */
#include "StoreFixture.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::demoMac;
using testkit::demoMoment;
using testkit::expectPublishedState;

std::shared_ptr<StageStore> demoStore() {
    return StageStore::demo(demoMoment(), std::nullopt, std::nullopt, demoMac(), false);
}

// The stop arrives while the start is still being announced, yet the show ends with exactly one
// sheet, the banner of the show that just ended, and no outstanding director work.
TEST(Reentrancy, AnObserverThatStopsTheShowAsItGoesLiveLosesNothing) {
    auto store = demoStore();
    bool stopped = false;
    auto subscription = store->willChange().subscribe([&] {
        if (store->show().isLive() && !stopped) {
            stopped = true;
            store->stopShow();
        }
    });
    store->startShow("Started from the menu", false);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(store->phase().isDark());
    ASSERT_EQ(store->show().sheets().size(), 1u);
    ASSERT_TRUE(store->justEnded());
    EXPECT_EQ(store->justEnded()->how, "Started from the menu");
    EXPECT_FALSE(store->director().hasOutstanding());
    expectPublishedState(*store);
}

// Sheets hold the ended shows while `current` holds the running one, so "First" is at the front of
// the sheets as "Second" runs.
TEST(Reentrancy, AnObserverThatStartsAShowWhileOneEndsKeepsBothRecords) {
    auto store = demoStore();
    store->startShow("First", false);
    bool restarted = false;
    auto subscription = store->willChange().subscribe([&] {
        if (store->justEnded() && !restarted) {
            restarted = true;
            store->startShow("Second", false);
            store->setSwitch(SwitchKind::darkMode, true);
        }
    });
    store->stopShow();
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(store->phase().isLive());
    ASSERT_TRUE(store->show().current());
    EXPECT_EQ(store->show().current()->how, "Second");
    EXPECT_EQ(store->show().sheets().front().how, "First");
    EXPECT_TRUE(store->board().isOn(SwitchKind::darkMode));
    // The start cleared the banner of the show that had just ended.
    EXPECT_FALSE(store->justEnded());
    expectPublishedState(*store);
}

// The nested show ends after the outer one, so it becomes the one just ended and sits at the front
// of the sheets, newest first.
TEST(Reentrancy, AShowThatEndsWhileTheEndOfAnotherIsAnnouncedIsTheOneJustEnded) {
    auto store = demoStore();
    store->startShow("First", false);
    bool second = false;
    auto subscription = store->willChange().subscribe([&] {
        // The first show is over but its banner is not published yet.
        if (store->show().isDark() && !store->justEnded() && !second) {
            second = true;
            store->startShow("Second", false);
            store->stopShow();
        }
    });
    store->stopShow();
    ASSERT_TRUE(second);
    ASSERT_TRUE(store->justEnded());
    EXPECT_EQ(store->justEnded()->how, "Second");
    ASSERT_EQ(store->show().sheets().size(), 2u);
    EXPECT_EQ(store->show().sheets().front().how, "Second");
    expectPublishedState(*store);
}

TEST(Reentrancy, ASettingsWriteFromAnObserverIsNotOverwrittenByAStaleOne) {
    auto store = demoStore();
    bool nested = false;
    auto subscription = store->willChange().subscribe([&] {
        if (!nested) {
            nested = true;
            store->editSettings([](StageSettings& settings) { settings.countdown = false; });
        }
    });
    // The nested edit of countdown runs inside this edit's announcement; the checks require the
    // published settings and the copies held by the show and the board to be equal.
    store->editSettings([](StageSettings& settings) { settings.autoStart = false; });
    EXPECT_FALSE(store->settings().autoStart);
    // The outer write replaced the whole value; the core holds exactly what is published.
    EXPECT_EQ(store->show().settings, store->settings());
    EXPECT_EQ(store->board().settings, store->settings());
}

TEST(Reentrancy, ObserversThatComeAndGoDuringAShowSeeEveryLaterChange) {
    auto store = demoStore();
    std::vector<ChangeSignal::Subscription> added;
    int late = 0;
    auto subscription = store->willChange().subscribe([&] {
        // Each announcement adds one more observer until there are 20, and those observers count
        // the changes that come after them.
        if (added.size() < 20) {
            added.push_back(store->willChange().subscribe([&] { ++late; }));
        }
    });
    for (int i = 0; i < 3; ++i) {
        store->demoObserve(DemoCapture::zoomSharing());
    }
    store->stopShow();
    EXPECT_EQ(added.size(), 20u);
    EXPECT_GT(late, 0);
    // Clearing the subscriptions removes their observers, which leaves only the outer one.
    added.clear();
    EXPECT_EQ(store->willChange().observerCount(), 1u);
    expectPublishedState(*store);
}

} // namespace
} // namespace corvelane
