/*
 * Drives a SwitchBoard over a fake stage system and checks what switches do to the Director's
 * claims, to the board's notes and expiries, and to the "board" events it posts. Most tests use
 * fixtures::Stage, which holds the board, director, fake system, clock and event list together.
 * The rest build a SwitchBoard by hand around a spy, so that writes can be intercepted and reads
 * counted. turnOn, turnOff, toggle and allOff return lists of per-effect outcomes. tick runs as
 * the manual clock advances and returns the switches it turned off, either by auto-off or by
 * reconciling.
 */
#include "StageFixture.hpp"
#include "Support/SpyStageSystem.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using fixtures::outcomes;
using Strings = std::vector<std::string>;

TEST(SwitchBoardTest, OnWhileItsOwnerHoldsAChange) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    EXPECT_EQ(outcomes(board.turnOn(SwitchKind::darkMode)), Strings{"darkMode applied"});
    EXPECT_TRUE(board.isOn(SwitchKind::darkMode));
    EXPECT_EQ(board.onCount(), 1);
    // The Director lists the board's claim under the switch's owner string: "switch." followed by
    // the switch's raw name.
    EXPECT_EQ(stage.director->owners(EffectKey(EffectKind::darkMode, "")), Strings{"switch.darkMode"});
    EXPECT_EQ(stage.value("darkMode"), "on");
    // Toggling an on switch turns it off and releases the claim, so the fake's value goes back to
    // off.
    EXPECT_EQ(outcomes(board.toggle(SwitchKind::darkMode)), Strings{"darkMode restored"});
    EXPECT_FALSE(board.isOn(SwitchKind::darkMode));
    EXPECT_EQ(stage.value("darkMode"), "off");
    // Each of the two changes posted one "board" event.
    EXPECT_EQ(stage.events, (Strings{"board", "board"}));
}

TEST(SwitchBoardTest, ScreenSaverIsAnActionThatHoldsNothing) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    // An action runs and returns no outcomes, so toggling twice starts the screen saver twice
    // instead of switching it on and then off.
    EXPECT_TRUE(board.toggle(SwitchKind::screenSaver).empty());
    EXPECT_TRUE(board.toggle(SwitchKind::screenSaver).empty());
    EXPECT_EQ(stage.mac->screenSaverStarts(), 2);
    EXPECT_FALSE(board.isOn(SwitchKind::screenSaver));
    // Running the action leaves nothing claimed in the Director.
    EXPECT_FALSE(stage.director->hasOutstanding());

    // With keepAwake writes failing, turning the screen saver on still returns no outcomes. It
    // keeps the fake's error text as its note and sets no expiry.
    stage.mac->failWrites.insert(EffectKind::keepAwake);
    EXPECT_TRUE(board.turnOn(SwitchKind::screenSaver).empty());
    EXPECT_EQ(board.notes().at(SwitchKind::screenSaver), "fake failure");
    EXPECT_TRUE(board.expiries().empty());
    // The two toggles and the failed turnOn posted one event each, three in all.
    EXPECT_EQ(stage.events.size(), 3u);
}

TEST(SwitchBoardTest, NotesExplainWhyASwitchStayedOff) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    // With no input devices the microphone switch returns no outcomes and stays off. It leaves a
    // note and still posts one event.
    stage.mac->inputDevices.clear();
    EXPECT_TRUE(board.turnOn(SwitchKind::muteMic).empty());
    EXPECT_EQ(board.notes().at(SwitchKind::muteMic), "No microphone found");
    EXPECT_FALSE(board.isOn(SwitchKind::muteMic));
    EXPECT_EQ(stage.events, Strings{"board"});

    // This keep-visible list leaves hideOtherApps nothing to hide in this fixture, which it
    // reports as a note rather than as an outcome.
    board.settings.keepVisible = {"com.apple.Keynote",
                                  "us.zoom.xos",
                                  "com.apple.Safari",
                                  "com.apple.mail",
                                  "com.tinyspeck.slackmacgap",
                                  "com.apple.MobileSMS",
                                  "com.apple.finder",
                                  "app.ostrel.tallowin",
                                  "com.apple.Notes"};
    EXPECT_TRUE(board.turnOn(SwitchKind::hideOtherApps).empty());
    EXPECT_EQ(board.notes().at(SwitchKind::hideOtherApps), "Nothing to hide");

    // An effect that needs permission is skipped: the outcome says so, the note puts "Skipped · "
    // before the reason, and the switch stays off.
    stage.mac->availabilityOverrides.emplace(
        EffectKind::darkMode, Availability::needsPermission("Allow Corvelane to control System Events."));
    EXPECT_EQ(outcomes(board.turnOn(SwitchKind::darkMode)), Strings{"darkMode skipped"});
    EXPECT_EQ(board.notes().at(SwitchKind::darkMode), "Skipped · Allow Corvelane to control System Events.");
    EXPECT_FALSE(board.isOn(SwitchKind::darkMode));

    // The note stays when the switch is turned off and goes with the next try.
    board.turnOff(SwitchKind::darkMode);
    EXPECT_EQ(board.notes().count(SwitchKind::darkMode), 1u);
    stage.mac->availabilityOverrides.clear();
    board.turnOn(SwitchKind::darkMode);
    EXPECT_EQ(board.notes().count(SwitchKind::darkMode), 0u);
    EXPECT_TRUE(board.isOn(SwitchKind::darkMode));
}

TEST(SwitchBoardTest, PartlyOnCountsAsOnWithoutANote) {
    // The apps' fields show up in the effect targets as identifier#number#name, as in the outcomes
    // expected below.
    auto fake =
        std::make_shared<FakeStageSystem>(std::vector<AppInfo>{{"com.apple.mail", "Mail", 1, false, true},
                                                               {"com.apple.Notes", "Notes", 2, false, true}},
                                          std::nullopt);
    auto spy = std::make_shared<testkit::SpyStageSystem>(fake);
    // Notes quits while Mail is being hidden.
    spy->duringWrite = [&](const EffectKey& key, const JournalValue&) {
        // Targets of app-hiding keys begin with the app's identifier, so only Mail's write
        // triggers the removal.
        if (key.target.starts_with("com.apple.mail")) {
            std::erase_if(fake->apps, [](const AppInfo& app) { return app.name == "Notes"; });
        }
    };
    ManualClock manual(TimePoint{});
    Clock clock = [&] { return manual.now; };
    // The board is built by hand so the Director writes through the spy; board and Director read
    // the same manual clock.
    SwitchBoard board(std::make_shared<Director>(spy, std::make_shared<JournalStore>(), clock),
                      StageSettings(), clock);
    EXPECT_EQ(
        outcomes(board.turnOn(SwitchKind::hideOtherApps)),
        (Strings{"appHidden[com.apple.mail#1#Mail] applied", "appHidden[com.apple.Notes#2#Notes] failed"}));
    // One applied effect is enough for the switch to count as on, and the partial failure leaves
    // no note.
    EXPECT_TRUE(board.isOn(SwitchKind::hideOtherApps));
    EXPECT_TRUE(board.notes().empty());
}

TEST(SwitchBoardTest, AlreadySoCountsAsOnAndStartsItsAutoOff) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    // The user has already locked the keyboard, so turning the switch on reports alreadySo.
    stage.mac->userSet(EffectKey(EffectKind::keyboardLock, ""), JournalValue::boolean(true));
    const TimePoint start = stage.now();
    EXPECT_EQ(outcomes(board.turnOn(SwitchKind::lockKeyboard)), Strings{"keyboardLock alreadySo"});
    EXPECT_TRUE(board.isOn(SwitchKind::lockKeyboard));
    // The switch still counts as on, and its auto-off starts from now: 120 seconds in the
    // fixture's settings.
    EXPECT_EQ(board.expiries().at(SwitchKind::lockKeyboard), addSeconds(start, 120));
}

TEST(SwitchBoardTest, AutoOffAfterItsMinutes) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    board.turnOn(SwitchKind::lockKeyboard);
    board.turnOn(SwitchKind::darkMode);
    // Remaining seconds are measured to the expiry. Dark mode has no auto-off in these settings,
    // so it has no remaining time.
    EXPECT_EQ(board.remaining(SwitchKind::lockKeyboard), 120.0);
    EXPECT_EQ(board.remaining(SwitchKind::darkMode), std::nullopt);
    stage.advance(119);
    EXPECT_TRUE(board.tick().empty());
    // Before the expiry a tick turns nothing off: after 119 of 120 seconds, 1 second remains.
    EXPECT_EQ(board.remaining(SwitchKind::lockKeyboard), 1.0);
    stage.advance(1.5);
    // Half a second past the expiry, remaining reads 0 rather than -0.5.
    EXPECT_EQ(board.remaining(SwitchKind::lockKeyboard), 0.0);
    stage.events.clear();
    // The next tick turns the switch off, returns it and posts one event. Its expiry goes, and the
    // other switch is untouched.
    EXPECT_EQ(board.tick(), std::vector<SwitchKind>{SwitchKind::lockKeyboard});
    EXPECT_EQ(stage.events, Strings{"board"});
    EXPECT_FALSE(board.isOn(SwitchKind::lockKeyboard));
    EXPECT_EQ(board.remaining(SwitchKind::lockKeyboard), std::nullopt);
    EXPECT_TRUE(board.isOn(SwitchKind::darkMode));
}

// Minutes from a damaged or hand-edited file may be enormous; the expiry stays a defined time.
TEST(SwitchBoardTest, HugeAutoOffMinutesDoNotOverflow) {
    StageSettings settings;
    // The second SwitchPrefs field holds the auto-off minutes; the largest int64 multiplied by 60
    // seconds would not fit in an int64.
    settings.setPrefs(SwitchKind::darkMode,
                      SwitchPrefs{true, std::numeric_limits<std::int64_t>::max(), std::nullopt});
    fixtures::Stage stage(settings);
    stage.board->turnOn(SwitchKind::darkMode);
    // The expiry still lies after now and more than a billion seconds ahead, so an hour later tick
    // finds nothing due.
    EXPECT_GT(stage.board->expiries().at(SwitchKind::darkMode), stage.now());
    EXPECT_GT(*stage.board->remaining(SwitchKind::darkMode), 1e9);
    stage.advance(3600);
    EXPECT_TRUE(stage.board->tick().empty());
    EXPECT_TRUE(stage.board->isOn(SwitchKind::darkMode));
}

TEST(SwitchBoardTest, ReconcilesEveryFiveSecondsOnlyWhileASwitchIsOn) {
    auto fake = std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps());
    auto spy = std::make_shared<testkit::SpyStageSystem>(fake);
    ManualClock manual(TimePoint{});
    Clock clock = [&] { return manual.now; };
    auto director = std::make_shared<Director>(spy, std::make_shared<JournalStore>(), clock);
    director->settleTime = 0;
    SwitchBoard board(director, StageSettings(), clock);

    // A show's change alone is not the board's business.
    director->claim(EffectKey(EffectKind::dockAutohide, ""), JournalValue::boolean(true), "stage");
    // Earlier calls are cleared so that only reads made by the ticks below are counted.
    spy->calls.clear();
    for (int i = 0; i < 6; ++i) {
        manual.advance(1);
        board.tick();
    }
    // For six ticks, while only a show's claim exists, the board reads nothing back.
    EXPECT_EQ(spy->reads(), 0);

    board.turnOn(SwitchKind::darkMode);
    std::vector<int> readsPerTick;
    // The switch went on at 6 seconds. The board reconciles on the first tick after that and then
    // every five seconds: at 7, 12 and 17 seconds, which are ticks 1, 6 and 11.
    for (int i = 0; i < 12; ++i) {
        spy->calls.clear();
        manual.advance(1);
        board.tick();
        readsPerTick.push_back(spy->reads());
    }
    // Each reconcile reads the Dock and Dark Mode back.
    EXPECT_EQ(readsPerTick, (std::vector<int>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0}));
}

TEST(SwitchBoardTest, ASwitchTheUserUndidByHandTurnsOff) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    board.turnOn(SwitchKind::darkMode);
    stage.advance(1);
    // The first tick after turning on reconciles and finds dark mode still on.
    EXPECT_TRUE(board.tick().empty());
    stage.mac->userSet(EffectKey(EffectKind::darkMode, ""), JournalValue::boolean(false));
    stage.advance(1);
    EXPECT_TRUE(board.tick().empty()); // reconciled a second ago
    // Writes are counted so the test can show that turning off after the user's own change writes
    // nothing back.
    const int writes = stage.mac->writeCount();
    stage.advance(5);
    // Six seconds after the last reconcile, the tick reads dark mode as off. It returns the switch
    // and drops its claim, and the value stays as the user left it.
    EXPECT_EQ(board.tick(), std::vector<SwitchKind>{SwitchKind::darkMode});
    EXPECT_FALSE(board.isOn(SwitchKind::darkMode));
    EXPECT_EQ(stage.mac->writeCount(), writes);
    EXPECT_EQ(stage.value("darkMode"), "off");
    EXPECT_FALSE(stage.director->hasOutstanding());
}

TEST(SwitchBoardTest, TurningOffAndAllOff) {
    fixtures::Stage stage;
    auto& board = *stage.board;
    // Turning off a switch that is not on returns no outcomes but still posts an event; allOff
    // with nothing on posts none.
    EXPECT_TRUE(board.turnOff(SwitchKind::darkMode).empty());
    EXPECT_EQ(stage.events, Strings{"board"});
    stage.events.clear();
    board.allOff();
    EXPECT_TRUE(stage.events.empty());

    board.turnOn(SwitchKind::darkMode);
    board.turnOn(SwitchKind::lockKeyboard);
    board.turnOn(SwitchKind::hideDock);
    stage.events.clear();
    board.allOff();
    // allOff turns each on switch off in turn, one event apiece. This clears the expiries and puts
    // the Dock setting back to off.
    EXPECT_EQ(stage.events, (Strings{"board", "board", "board"}));
    EXPECT_EQ(board.onCount(), 0);
    EXPECT_TRUE(board.expiries().empty());
    EXPECT_EQ(stage.value("dockAutohide"), "off");
}

TEST(SwitchBoardTest, AChangeAShowAlsoHoldsStaysUntilBothLetGo) {
    fixtures::Stage stage;
    stage.director->claim(EffectKey(EffectKind::darkMode, ""), JournalValue::boolean(true), "stage");
    // A show already holds the same value, so the switch joins that claim. Turning the switch off
    // releases only its own claim, and the value stays on while the show holds it.
    EXPECT_EQ(outcomes(stage.board->turnOn(SwitchKind::darkMode)), Strings{"darkMode joined"});
    EXPECT_EQ(outcomes(stage.board->turnOff(SwitchKind::darkMode)), Strings{"darkMode stillHeld"});
    EXPECT_EQ(stage.value("darkMode"), "on");
}

} // namespace
} // namespace corvelane
