/*
 * Tests for FakeStageSystem, an in-memory machine whose read and write calls on EffectKey values
 * report and change its displays, microphone, apps, Do Not Disturb and other settings. Each test
 * starts from makeMac and drives the machine through plain writes, writes to missing targets,
 * failures forced with failWrites, crash points armed with setCrash, process death and userSet
 * changes. The write count grows on every write call, including ones that fail or crash. The write
 * log grows only when a value is written, and userSet touches neither.
 */
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"

#include <gtest/gtest.h>

using namespace corvelane;

namespace {

const auto on = JournalValue::boolean(true);
const auto off = JournalValue::boolean(false);
const std::string microphone = "BuiltInMicrophoneDevice";

// One display numbered 1, the built-in microphone and Keynote in front; every test builds its own
// copy, so no state carries over between tests.
FakeStageSystem makeMac() {
    return FakeStageSystem(FakeStageSystem::demoApps(), "com.apple.Keynote", {1}, {microphone});
}

// True only for SimulatedCrash; a StageError or a normal return both give false, which lets a test
// tell a crash from an ordinary failure.
bool throwsCrash(FakeStageSystem& mac, const EffectKey& key) {
    try {
        mac.write(key, on);
    } catch (const StageError&) {
        return false;
    } catch (const SimulatedCrash&) {
        return true;
    }
    return false;
}

} // namespace

TEST(FakeStageSystem, StartsWithTheDocumentedMac) {
    auto mac = makeMac();
    // Display 1 starts in mode 20, while 1920x1080 on that display is mode 13 (see
    // displayModeValue below).
    EXPECT_EQ(mac.read(EffectKey(EffectKind::displayMode, "1")), JournalValue::number(20));
    EXPECT_EQ(mac.read(EffectKey(EffectKind::micMute, microphone)), off);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::alertVolume)), JournalValue::number(0.75));
    // Do Not Disturb never reads back through read, even though state reports it as "dnd"; the dnd
    // field and write's return value show it instead.
    EXPECT_EQ(mac.read(EffectKey(EffectKind::doNotDisturb)), std::nullopt);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::displayMode, "2")), std::nullopt);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::displayMode, "x")), std::nullopt);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::micMute, "USB")), std::nullopt);
    // An appHidden target is bundle#pid#name; only the right pid (503 for Safari) matches, and a
    // wrong pid or an unsplittable target reads nullopt.
    EXPECT_EQ(mac.read(EffectKey(EffectKind::appHidden, "com.apple.Safari#503#Safari")), off);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::appHidden, "com.apple.Safari#999#Safari")), std::nullopt);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::appHidden, "garbage")), std::nullopt);

    // A mode number exists only for a known resolution on a known display; display 2 or 1024x768
    // give nullopt.
    EXPECT_EQ(mac.displayModeValue({1920, 1080}, 1), JournalValue::number(13));
    EXPECT_EQ(mac.displayModeValue({1920, 1080}, 2), std::nullopt);
    EXPECT_EQ(mac.displayModeValue({1024, 768}, 1), std::nullopt);
    EXPECT_EQ(mac.mainDisplay(), 1u);
    EXPECT_EQ(mac.defaultInputDevice(), microphone);
    EXPECT_EQ(mac.frontmostBundleID(), "com.apple.Keynote");
    EXPECT_EQ(mac.availability(EffectKind::backdrop), Availability::ready());

    // With no apps, displays or devices there is no main display and no default input device.
    FakeStageSystem bare({});
    EXPECT_EQ(bare.mainDisplay(), std::nullopt);
    EXPECT_EQ(bare.defaultInputDevice(), std::nullopt);

    const auto& demo = FakeStageSystem::demoApps();
    ASSERT_EQ(demo.size(), 10u);
    EXPECT_EQ(demo[8].name, "Notes — 📝 ideas");
    EXPECT_EQ(demo[9].bundleID, "app.ostrel.corvelane");
    EXPECT_EQ(demo[9].pid, 510);
    EXPECT_EQ(mac.app("com.apple.mail")->pid, 504);
    EXPECT_EQ(mac.app("com.example.none"), std::nullopt);

    // Keys are kind names, with the target in brackets for displays and microphones and
    // "app:bundle#pid" for apps.
    const auto state = mac.state(true);
    for (const auto& [key, value] :
         std::map<std::string, std::string>{{"dockAutohide", "off"},
                                            {"alertVolume", "0.75"},
                                            {"displayMode[1]", "20"},
                                            {"micMute[BuiltInMicrophoneDevice]", "off"},
                                            {"app:com.apple.Keynote#501", "shown"},
                                            {"dnd", "off"}}) {
        EXPECT_EQ(state.at(key), value) << key;
    }
}

TEST(FakeStageSystem, WritesCountLogAndReportWhatTheyFound) {
    auto mac = makeMac();
    // write returns what it found before writing: nullopt for dockAutohide here, and off for the
    // first Do Not Disturb write.
    EXPECT_EQ(mac.write(EffectKey(EffectKind::dockAutohide), on), std::nullopt);
    EXPECT_EQ(mac.writeCount(), 1);
    EXPECT_EQ(mac.writeLog(), std::vector<std::string>{"dockAutohide = on"});

    EXPECT_EQ(mac.write(EffectKey(EffectKind::doNotDisturb), on), off);
    EXPECT_TRUE(mac.dnd);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::doNotDisturb)), std::nullopt);
    // Writing the text "on" turns dnd back to false; the on that comes back is the value found
    // before this write.
    EXPECT_EQ(mac.write(EffectKey(EffectKind::doNotDisturb), JournalValue::text("on")), on);
    EXPECT_FALSE(mac.dnd);

    mac.write(EffectKey(EffectKind::appHidden, "com.apple.Safari#503#Safari"), on);
    EXPECT_TRUE(mac.app("com.apple.Safari")->isHidden);
    mac.write(EffectKey(EffectKind::displayMode, "1"), JournalValue::number(13));
    EXPECT_EQ(mac.writeLog().back(), "displayMode[1] = 13");
}

TEST(FakeStageSystem, MissingTargetsAndForcedFailuresChangeNothingButTheCount) {
    auto mac = makeMac();
    for (const auto& key : {EffectKey(EffectKind::appHidden, "com.apple.Safari#999#Safari"),
                            EffectKey(EffectKind::appHidden, "not a target"),
                            EffectKey(EffectKind::displayMode, "2"), EffectKey(EffectKind::micMute, "USB")}) {
        // The inner catch checks that the error equals targetGone and rethrows it, so EXPECT_THROW
        // still sees the StageError.
        EXPECT_THROW(
            {
                try {
                    mac.write(key, on);
                } catch (const StageError& error) {
                    EXPECT_EQ(error, StageError::targetGone());
                    throw;
                }
            },
            StageError)
            << key.description();
    }
    // All four failed calls are counted, none is logged, and Safari stays shown.
    EXPECT_EQ(mac.writeCount(), 4);
    EXPECT_TRUE(mac.writeLog().empty());
    EXPECT_FALSE(mac.app("com.apple.Safari")->isHidden);

    // A kind in failWrites throws StageError and leaves its value as it was.
    mac.failWrites.insert(EffectKind::darkMode);
    EXPECT_THROW(mac.write(EffectKey(EffectKind::darkMode), on), StageError);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::darkMode)), off);
    EXPECT_EQ(mac.writeCount(), 5);

    mac.startScreenSaver();
    EXPECT_EQ(mac.screenSaverStarts(), 1);
    // A failure forced on keepAwake also stops startScreenSaver, with the text "fake failure", and
    // the start count stays at 1.
    mac.failWrites.insert(EffectKind::keepAwake);
    try {
        mac.startScreenSaver();
        ADD_FAILURE() << "the screen saver started";
    } catch (const StageError& error) {
        EXPECT_STREQ(error.what(), "fake failure");
    }
    EXPECT_EQ(mac.screenSaverStarts(), 1);
}

TEST(FakeStageSystem, CrashPointsCountFromTheirAssignment) {
    auto mac = makeMac();
    const EffectKey dock(EffectKind::dockAutohide);
    const EffectKey dark(EffectKind::darkMode);
    // Five writes before the crash point is set show that its count starts at setCrash and not at
    // the first write.
    for (int i = 0; i < 5; ++i) {
        mac.write(dock, on);
    }
    int crashes = 0;
    mac.onCrash = [&] { ++crashes; };
    // beforeWrite(2): the dock write is the first after assignment and passes, and the dark write
    // is the second and crashes before changing anything.
    mac.setCrash(FakeStageSystem::CrashPoint::beforeWrite(2));
    EXPECT_FALSE(throwsCrash(mac, dock));
    EXPECT_TRUE(throwsCrash(mac, dark));
    EXPECT_EQ(mac.read(dark), off); // before the write: nothing changed
    EXPECT_EQ(crashes, 1);
    EXPECT_TRUE(mac.crashed());
    mac.failWrites.insert(EffectKind::darkMode);
    // Once crashed, every write throws SimulatedCrash even for a kind in failWrites, and onCrash
    // is not called again.
    EXPECT_TRUE(throwsCrash(mac, dark)); // crashed wins over the failure
    EXPECT_EQ(crashes, 1);
    // Five setup writes plus three calls after setCrash make eight.
    EXPECT_EQ(mac.writeCount(), 8);

    // revive clears the crashed state and drops the onCrash callback.
    mac.revive();
    mac.failWrites.clear();
    EXPECT_FALSE(mac.crashed());
    EXPECT_FALSE(throwsCrash(mac, dark));
    EXPECT_EQ(mac.read(dark), on);

    // Reassigning resets the count: six writes in, beforeWrite(1) hits the next one.
    mac.setCrash(FakeStageSystem::CrashPoint::beforeWrite(1));
    EXPECT_TRUE(throwsCrash(mac, dock));
    EXPECT_EQ(crashes, 1); // revive() dropped the callback
}

TEST(FakeStageSystem, AfterWriteCrashesOnceTheValueIsInPlace) {
    auto mac = makeMac();
    const EffectKey dock(EffectKind::dockAutohide);
    int crashes = 0;
    mac.onCrash = [&] {
        ++crashes;
        EXPECT_EQ(mac.writeLog().size(), 1u); // logged before the callback
    };
    // afterWrite(1) crashes the first write only after the value is stored and logged, so dock
    // reads on afterwards.
    mac.setCrash(FakeStageSystem::CrashPoint::afterWrite(1));
    EXPECT_TRUE(throwsCrash(mac, dock));
    EXPECT_EQ(mac.read(dock), on);
    EXPECT_EQ(crashes, 1);

    // A failing n-th write never reaches an afterWrite point, and later writes have other numbers.
    auto failing = makeMac();
    failing.failWrites.insert(EffectKind::darkMode);
    failing.setCrash(FakeStageSystem::CrashPoint::afterWrite(1));
    // Write 1 fails through failWrites, write 2 finds no such app, and write 3 (dock) succeeds but
    // is not number 1, so nothing crashes.
    EXPECT_FALSE(throwsCrash(failing, EffectKey(EffectKind::darkMode)));
    EXPECT_FALSE(throwsCrash(failing, EffectKey(EffectKind::appHidden, "x#1#gone")));
    EXPECT_FALSE(throwsCrash(failing, dock));
    EXPECT_FALSE(failing.crashed());
    // A beforeWrite point fires whatever the write would have done.
    failing.setCrash(FakeStageSystem::CrashPoint::beforeWrite(1));
    // The count restarts at this setCrash, so the next call is write 1 and crashes even though
    // darkMode would fail.
    EXPECT_TRUE(throwsCrash(failing, EffectKey(EffectKind::darkMode)));
}

TEST(FakeStageSystem, ProcessDeathAndChangesByHand) {
    auto mac = makeMac();
    mac.write(EffectKey(EffectKind::keepAwake), on);
    mac.write(EffectKey(EffectKind::dockAutohide), on);
    mac.write(EffectKey(EffectKind::backdrop), on);
    EXPECT_EQ(mac.state(false).at("keepAwake"), "on");
    // processDied resets the transient keepAwake and backdrop to off; dockAutohide keeps its
    // written value.
    mac.processDied();
    EXPECT_EQ(mac.read(EffectKey(EffectKind::keepAwake)), off);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::backdrop)), off);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::dockAutohide)), on);
    // state(true) leaves out all six transient keys that state(false) still lists.
    const auto persistent = mac.state(true);
    for (const char* transient :
         {"keepAwake", "desktopIcons", "backdrop", "menuBarTidy", "spotlight", "keyboardLock"}) {
        EXPECT_EQ(persistent.count(transient), 0u) << transient;
        EXPECT_EQ(mac.state(false).count(transient), 1u) << transient;
    }
    EXPECT_EQ(persistent.count("dnd"), 1u);
    EXPECT_EQ(persistent.count("app:com.apple.Safari#503"), 1u);

    const auto count = mac.writeCount();
    mac.failWrites.insert(EffectKind::darkMode);
    mac.setCrash(FakeStageSystem::CrashPoint::beforeWrite(1));
    // userSet skips failWrites, the armed crash point and the write count.
    mac.userSet(EffectKey(EffectKind::darkMode), on);
    EXPECT_EQ(mac.read(EffectKey(EffectKind::darkMode)), on);
    // By process id alone; a read still compares the bundle id.
    const EffectKey stranger(EffectKind::appHidden, "com.example.other#503#Other");
    // userSet finds the app by pid 503 alone and hides Safari, while read also needs the bundle id
    // and so gives nullopt.
    mac.userSet(stranger, on);
    EXPECT_TRUE(mac.app("com.apple.Safari")->isHidden);
    EXPECT_EQ(mac.read(stranger), std::nullopt);
    mac.userSet(EffectKey(EffectKind::doNotDisturb), on);
    EXPECT_TRUE(mac.dnd);
    EXPECT_EQ(mac.writeCount(), count);
    EXPECT_FALSE(mac.crashed());
}
