// The built app with its data folder on a small file system that is full: the journal cannot be
// written, so no change of a show may reach the Mac, the app says why once, and the show's changes
// are made once there is room; a kill followed by a launch with room again finds the Mac as it
// was. A disk that fills during a show still lets the journal shed every change that is put back.
// A setting changed on a full disk is saved once there is room, or named on standard error by a
// quit that finds none.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "JournalChecks.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/FullFolder.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::dropdownShows;
using testkit::FullFolder;
using testkit::journalRefusal;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
using testkit::timesToldJournalRefusal;
using testkit::toldJournalRefusal;
using testkit::waitUntilPutBack;

const std::string noRoom = "No space left on device";

// Until the app tries to write its journal: the reserve it makes room with first, or the
// temporary file of an atomic replacement, appears.
bool waitForJournalAttempt(int watch, double timeout) {
    alignas(inotify_event) char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd ready{watch, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            const std::string name = event->len > 0 ? event->name : "";
            if (name == "journal.reserve" || name.rfind(".journal.json.", 0) == 0) {
                return true;
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A share starts the show; no change of it is made, since none could be journalled.
void shareOnAFullDisk(LiveAppRig& rig, const nlohmann::json& before) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch, rig.support().c_str(), IN_CREATE);
    rig.startSharing();
    const bool tried = waitForJournalAttempt(watch, 20);
    ::close(watch);
    ASSERT_TRUE(tried) << "the show never tried to journal a change";
    // The claims follow each other at once; give the Mac a moment to show any that slipped through.
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return rig.userVisible() != before; }, 2))
        << rig.userVisible().dump(1);
    EXPECT_FALSE(rig.journalExists());
}

// A show started on a full disk changes nothing and says why, once, on standard error and as the
// dropdown's banner; once there is room its plan is made, and its end puts everything back. The
// run sheet holds the changes as made, not the refusals.
TEST(LiveAppFullDisk, AShowStartedOnAFullDiskIsMadeOnceThereIsRoom) {
    LiveAppRig rig;
    FullFolder disk(rig.support(), "256k");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    shareOnAFullDisk(rig, before);
    EXPECT_TRUE(toldJournalRefusal(rig, noRoom)) << rig.output();
    EXPECT_TRUE(dropdownShows(rig, journalRefusal(rig, noRoom)));
    // Back to Safari (the click brought this app forward), so the plan hides the same apps.
    rig.host({"app", "activate", std::to_string(platform::host::emulatedPID::safari)});
    EXPECT_EQ(rig.userVisible(), before);

    disk.free();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_TRUE(rig.journalExists());
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.element("text", journalRefusal(rig, noRoom)); },
                                      LiveAppRig::settleTime));
    EXPECT_EQ(timesToldJournalRefusal(rig, noRoom), 1u) << rig.output();

    rig.stopSharing();
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    const auto sheets = rig.runSheets();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_FALSE(sheets[0]["cues"].empty());
    for (const auto& cue : sheets[0]["cues"]) {
        EXPECT_FALSE(cue["outcome"].contains("failed")) << cue.dump();
    }
}

// Killed in the middle of a show on a full disk, then launched with room again: the Mac is as it was.
TEST(LiveAppFullDisk, AKillInAShowOnAFullDiskLeavesNothingBehind) {
    LiveAppRig rig;
    FullFolder disk(rig.support());
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    shareOnAFullDisk(rig, before);
    rig.signal(SIGKILL);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
    rig.stopSharing();
    disk.free();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    EXPECT_EQ(rig.userVisible(), before);
    EXPECT_FALSE(rig.journalExists());
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The kinds of change the journal on disk holds.
std::vector<std::string> journalled(LiveAppRig& rig) {
    std::vector<std::string> kinds;
    if (const auto text = base::readWholeFile(rig.support() / "journal.json")) {
        const auto journal = nlohmann::json::parse(*text);
        for (const auto& entry : journal["entries"]) {
            kinds.push_back(entry["key"]["kind"].get<std::string>());
        }
    }
    return kinds;
}

TEST(LiveAppFullDisk, WhatIsPutBackOnAFullDiskLeavesTheJournalSoTheUsersOwnChangesSurviveACrash) {
    LiveAppRig rig;
    FullFolder disk(rig.support(), "1m");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    disk.free();
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    // A switch holds its change past the show's end, so the journal outlives the show.
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/keepAwake/on"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return journalled(rig).size() == 1; }, LiveAppRig::settleTime));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);

    disk.fill();
    rig.stopSharing();
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return rig.userVisible() == before && journalled(rig) == std::vector<std::string>{"keepAwake"};
        },
        LiveAppRig::settleTime))
        << rig.userVisible().dump(1) << "\n"
        << base::readWholeFile(rig.support() / "journal.json").value_or("");

    // By hand, the values the show had set; then a crash, and a launch with room again.
    rig.host({"set", "do-not-disturb", "on"});
    rig.host({"set", "alert-volume", "0"});
    rig.host({"set", "dark-mode", "on"});
    const auto byHand = rig.userVisible();
    ASSERT_NE(byHand, before);
    rig.signal(SIGKILL);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
    disk.free();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    EXPECT_EQ(rig.userVisible(), byHand);
    EXPECT_FALSE(rig.journalExists());
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// What assistive software reads of the lamp labelled `label` ("On" or "Off"); empty while none shows.
std::string lamp(LiveAppRig& rig, const std::string& label) {
    for (const auto& element : rig.elements()) {
        if (element.role == "button" && element.label == label) {
            return element.value;
        }
    }
    return "";
}

// A lamp of the Stage page clicked while the disk is full: the window shows the change and the app
// runs with it, and it reaches settings.json once there is room, while the app runs or as it quits;
// a quit that still finds no room says which file it could not save and why.
TEST(LiveAppFullDisk, ASettingChangedOnAFullDiskIsSavedOnceThereIsRoom) {
    LiveAppRig rig;
    FullFolder disk(rig.support());
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    const auto file = rig.support() / "settings.json";
    const auto clickDarkMode = [&](const char* shows) {
        const auto frame = rig.waitForElement("button", "Dark Mode");
        ASSERT_TRUE(frame);
        rig.clickOn(*frame);
        ASSERT_TRUE(
            LiveAppRig::waitUntil([&] { return lamp(rig, "Dark Mode") == shows; }, LiveAppRig::settleTime));
    };
    const auto savedDarkMode = [&] { return SettingsFile::load(file).plan.darkMode; };
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_FALSE(rig.openSettings().isEmpty());

    const auto before = base::readWholeFile(file);
    ASSERT_TRUE(savedDarkMode());
    clickDarkMode("Off");
    EXPECT_EQ(base::readWholeFile(file), before);
    disk.free();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !savedDarkMode(); }, LiveAppRig::settleTime))
        << "not saved while the app runs";

    disk.fill();
    clickDarkMode("On");
    EXPECT_FALSE(savedDarkMode());
    disk.free();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_TRUE(savedDarkMode());
    EXPECT_EQ(rig.output().find("can't write"), std::string::npos) << rig.output();

    // Still full as the app quits: the change is lost, and the quit says so.
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_FALSE(rig.openSettings().isEmpty());
    disk.fill();
    clickDarkMode("Off");
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_TRUE(savedDarkMode());
    EXPECT_EQ(rig.output(), "Corvelane can't write its settings to " + file.string() +
                                " (No space left on device), so it quits without saving them.\n");
}

} // namespace
} // namespace corvelane
