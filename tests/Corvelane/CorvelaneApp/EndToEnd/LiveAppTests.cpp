// The built app, run for real against an emulated Mac of its own: shares start and end shows, the
// Mac is put back afterwards, links and cues from other processes act on the running copy, and
// after a crash the next launch puts back what the last one left.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::sheetNumber;
using testkit::showIsOnTheMac;
using testkit::waitUntilPutBack;

TEST(LiveApp, AShareRaisesTheCurtainAndItsEndPutsTheMacBack) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    // The journal must exist while the show is live; the end of the show is what removes it.
    EXPECT_TRUE(rig.journalExists());

    rig.stopSharing();
    ASSERT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    const auto sheet = sheetNumber(rig, 1);
    EXPECT_EQ(sheet["reason"], "captureEnded");
    EXPECT_EQ(sheet["how"], "Zoom is sharing your screen");
    // Only each cue's key kind is gathered, into sets, so neither the order of the cues nor a
    // repeated kind changes the comparison: `set` holds the kinds in the sheet's cues list,
    // `struck` those in its strike list.
    std::set<std::string> set, struck;
    for (const auto& cue : sheet["cues"]) {
        set.insert(cue["key"]["kind"].get<std::string>());
    }
    for (const auto& cue : sheet["strike"]) {
        struck.insert(cue["key"]["kind"].get<std::string>());
    }
    const std::set<std::string> plan = {"desktopIcons", "dockAutohide", "appHidden",
                                        "menuBarTidy",  "backdrop",     "darkMode",
                                        "doNotDisturb", "alertVolume",  "keepAwake"};
    // Both must equal the same plan, so every kind the show set is also struck, and none is
    // missing or extra on either side.
    EXPECT_EQ(set, plan);
    EXPECT_EQ(struck, plan);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveApp, WhatTheUserChangedByHandDuringAShowIsLeftAlone) {
    LiveAppRig rig;
    auto expected = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));

    // The alert volume is changed from outside the app while the show is live, as a user would
    // change it by hand.
    rig.host({"set", "alert-volume", "40"});
    rig.stopSharing();
    // The expected state keeps the 40 rather than the value from before the show, so the wait
    // passes only if the show's end leaves that volume as it is.
    expected["alertVolume"] = 40;
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == expected && !rig.journalExists(); },
                                      LiveAppRig::settleTime))
        << rig.userVisible().dump(1);
    // Counts the strike records for alertVolume whose outcome has a leftAlone entry; exactly one
    // must be found, so neither a restored volume (zero) nor a repeated record (two) passes.
    int leftAlone = 0;
    const auto strike = sheetNumber(rig, 1)["strike"];
    for (const auto& record : strike) {
        if (record["key"]["kind"] == "alertVolume") {
            leftAlone += record["outcome"].contains("leftAlone") ? 1 : 0;
        }
    }
    EXPECT_EQ(leftAlone, 1);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// Read before the launch, so every check below compares with the Mac as it stood before the app
// ran at all.
TEST(LiveApp, ASignalMidShowPutsEverythingBack) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    // Sharing stops only after the app has exited, so the Mac must already have been put back by
    // the app's own handling of SIGTERM.
    rig.stopSharing();
    EXPECT_EQ(rig.userVisible(), before);
    EXPECT_FALSE(rig.journalExists());
    EXPECT_EQ(sheetNumber(rig, 1)["reason"], "quit");
}

TEST(LiveApp, LinksAndCuesFromOtherProcessesReachTheRunningCopy) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    // A link with no copy running starts one, which acts on it once it has gone live.
    rig.launch({"corvelane://start"});
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));
    EXPECT_EQ(rig.run(CORVELANE_APP, {"--cue", "stop"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == before; }, LiveAppRig::settleTime));
    // The sheet's `how` tells how the show began: the launch link gives "Started from a Shortcut
    // or link".
    EXPECT_EQ(sheetNumber(rig, 1)["how"], "Started from a Shortcut or link");

    // "START" in capitals still starts a show, and sheet 2 records the --cue form as "Cued by
    // another app" even though a link stopped that show.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"--cue", "START"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://stop"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == before; }, LiveAppRig::settleTime));
    EXPECT_EQ(sheetNumber(rig, 2)["how"], "Cued by another app");

    // Outside any show, the switch link writes AppleInterfaceStyle "Dark" into the global
    // preferences.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/darkMode/on"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return rig.state().preference(".GlobalPreferences", "AppleInterfaceStyle") ==
                   nlohmann::json("Dark");
        },
        LiveAppRig::settleTime));
    // With neither on nor off, and in capitals, the switch link turns Dark Mode back off here, so
    // the Mac returns to `before`.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/DARKMODE"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == before; }, LiveAppRig::settleTime));

    // A link that is not well-formed as a whole is refused in one sentence naming the rule it
    // breaks and never sent, so nothing changes: no show starts and the title stays empty.
    const std::pair<const char*, const char*> refused[] = {
        {"corvelane://stárt", "ASCII letters, digits and URL punctuation only"},
        {"corvelane://st[a]rt", "no brackets: a link names words, never an address"},
        {"corvelane://start?q=%zz", "% only before two hex digits"},
        {"corvelane://start#a#b", "one # at most, where the fragment starts"},
        {"corvelane://start:abc", "after the host, a colon only before a port of digits"},
        {"corvelane://start:80:90", "after the host, a colon only before a port of digits"},
        {"corvelane://stop::80/x", "after the host, a colon only before a port of digits"},
    };
    // Each refused link ends the sender with status 2 and a single line naming the rule it breaks.
    for (const auto& [link, rule] : refused) {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, {link}, &output), 2) << link;
        EXPECT_EQ(output, std::string("Corvelane: that link is not well-formed (") + rule + ").\n");
    }
    // The longest link there is room for, counted as the link is, and one byte more.
    const std::string longest = "corvelane://switch/darkMode/on#" + std::string(2044 - 31, 'a');
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_APP, {longest + "a"}, &output), 2);
    EXPECT_EQ(output, "Corvelane: that link is too long to send (a link holds at most 2044 bytes).\n");
    EXPECT_EQ(rig.userVisible(), before);
    // At exactly 2044 bytes the link is sent, and its fragment of 'a's does not stop the switch
    // from turning Dark Mode on.
    EXPECT_EQ(rig.run(CORVELANE_APP, {longest}), 0);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() != before; }, LiveAppRig::settleTime));
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/darkMode/off"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.userVisible() == before; }, LiveAppRig::settleTime));
    // What the app does not understand is named before the forms it takes.
    for (const char* argument : {"--bogus", "-x", "notaurl"}) {
        // Only the first line of the output is compared; the lines after it, which give the forms
        // the app takes, are left unchecked.
        EXPECT_EQ(rig.run(CORVELANE_APP, {argument}, &output), 2) << argument;
        EXPECT_EQ(output.substr(0, output.find('\n')),
                  std::string("Corvelane does not understand \u201c") + argument + "\u201d.");
    }
    // An empty title and an unchanged Mac show that none of the refused inputs started a show or
    // flipped a switch.
    EXPECT_EQ(rig.listedStatusItem()["title"], "");
    EXPECT_EQ(rig.userVisible(), before);

    // A second copy launched from the bundle hands over and quits at once, writing nothing.
    const auto sheets = std::filesystem::last_write_time(rig.support() / "runsheets.json");
    // The second copy exits 0 and the run sheets file keeps its write time, so that copy wrote
    // nothing to it.
    EXPECT_EQ(rig.run(CORVELANE_APP, {}), 0);
    EXPECT_EQ(std::filesystem::last_write_time(rig.support() / "runsheets.json"), sheets);
    EXPECT_FALSE(rig.waitForExit(0)); // the first copy runs on
    // The copy that was already running still acts on links after the second copy has gone.
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}), 0);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_EQ(rig.userVisible(), before);
}

// Kills the app with SIGKILL at ten moments of a show's life, then launches it again: each time
// the Mac must be as it was before the show and the journal gone.
TEST(LiveApp, AfterAKillMidShowTheNextLaunchPutsTheMacBack) {
    LiveAppRig rig;
    // Read once; after each of the ten kills, the relaunched copy must return the Mac to this same
    // state.
    const auto before = rig.userVisible();
    struct Moment {
        const char* name;
        std::function<bool(LiveAppRig&)> reach; // false when the moment never came
    };
    // The journal is watched before the share starts, so `n` counts writes from the first write of
    // the start, and the kill lands right after the n-th.
    const auto atStartWrite = [](int n) {
        return [n](LiveAppRig& r) {
            r.watchJournal();
            r.startSharing();
            return r.waitForJournalWrites(n);
        };
    };
    const auto live = [](LiveAppRig& r) {
        r.startSharing();
        return LiveAppRig::waitUntil([&] { return showIsOnTheMac(r); }, LiveAppRig::settleTime);
    };
    // The show is made live first, then the journal is watched, so `n` counts only the writes made
    // by the end.
    const auto atEndWrite = [live](int n) {
        return [n, live](LiveAppRig& r) {
            if (!live(r)) {
                return false;
            }
            r.watchJournal();
            r.stopSharing();
            return r.waitForJournalWrites(n);
        };
    };
    // In "two seconds into the show", waitUntil on a condition that is never true times out after
    // 2 s and returns false; negated, it adds a two-second pause that counts as reached.
    const std::vector<Moment> moments = {
        {"the start's 1st journal write", atStartWrite(1)},
        {"the start's 4th journal write", atStartWrite(4)},
        {"the start's 9th journal write", atStartWrite(9)},
        {"the start's 14th journal write", atStartWrite(14)},
        {"every change made", live},
        {"two seconds into the show",
         [live](LiveAppRig& r) { return live(r) && !LiveAppRig::waitUntil([] { return false; }, 2); }},
        {"sharing ended, before the end delay",
         [live](LiveAppRig& r) {
             // `reached` is taken before sharing stops, and the kill follows stopSharing at once,
             // inside the delay before the show ends.
             const bool reached = live(r);
             r.stopSharing();
             return reached;
         }},
        {"the end's 2nd journal write", atEndWrite(2)},
        {"the end's 7th journal write", atEndWrite(7)},
        {"a switch on beside the show",
         [live](LiveAppRig& r) {
             // The dock's autohide switch is turned on before the show starts over it; because the
             // check compares with `before`, the relaunch must undo that change as well.
             return r.run(CORVELANE_APP, {"corvelane://switch/hideDock/on"}) == 0 &&
                    LiveAppRig::waitUntil(
                        [&] {
                            return r.state().preference("com.apple.dock", "autohide") == nlohmann::json(true);
                        },
                        LiveAppRig::settleTime) &&
                    live(r);
         }},
    };
    int putBack = 0;
    for (const auto& moment : moments) {
        // Every round launches on the same rig, so the relaunch finds the journal and support
        // folder exactly as the kill left them.
        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << moment.name;
        const bool reached = moment.reach(rig);
        // The copy is killed and sharing stopped before `reached` is asserted, so a round that
        // never reached its moment still ends with no copy running and no share.
        rig.signal(SIGKILL);
        // 128 + SIGKILL (137 on macOS) is the status the rig reports for a copy ended by that
        // signal.
        ASSERT_EQ(rig.waitForExit(), 128 + SIGKILL) << moment.name;
        // Sharing stops while no copy is running, so the relaunched copy finds no share to start a
        // show from.
        rig.stopSharing();
        ASSERT_TRUE(reached) << moment.name;
        // Counts the entries of the journal the kill left, by state; a journal with 3 entries in
        // one state prints as " 3" followed by that state, and a missing file prints " none".
        std::map<std::string, int> journal;
        if (const auto text = base::readWholeFile(rig.support() / "journal.json")) {
            const auto entries = nlohmann::json::parse(*text)["entries"];
            for (const auto& entry : entries) {
                ++journal[entry["state"].get<std::string>()];
            }
        }

        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << moment.name;
        const auto after = rig.userVisible();
        // Put back means both: the Mac's state equals `before` and the journal is gone.
        const bool back = after == before && !rig.journalExists();
        EXPECT_TRUE(back) << moment.name << ", journal left: " << rig.journalExists() << "\n"
                          << nlohmann::json::diff(before, after).dump(1);
        putBack += back ? 1 : 0;
        std::string left;
        for (const auto& [state, count] : journal) {
            left += " " + std::to_string(count) + " " + state;
        }
        // One summary line per moment is printed whatever the result; the EXPECT above is what
        // fails the test.
        std::printf("kill at %-38s journal:%-24s → %s\n", moment.name, left.empty() ? " none" : left.c_str(),
                    back ? "put back" : "NOT put back");
        rig.signal(SIGTERM);
        ASSERT_EQ(rig.waitForExit(), 0) << moment.name;
    }
    std::printf("put back after %d of %zu kills\n", putBack, moments.size());
    // Every one of the ten moments must have been put back.
    EXPECT_EQ(putBack, static_cast<int>(moments.size()));
}

} // namespace
} // namespace corvelane
