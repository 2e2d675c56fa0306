// One live copy per data folder: a copy started beside the live one with a runtime folder of its
// own, or from outside the bundle, never runs live on the same journal, whatever is deleted in the
// data folder or becomes of the folder itself; the lock goes with the live copy when it is killed,
// and the next copy puts the Mac back. The live copy keeps both its folders: deleted, or renamed
// away, each is made again in its place with what belongs in it, and so is its journal deleted
// from the data folder or written over from outside.
#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "Foundation/AtomicFile.hpp"
#include "JournalChecks.hpp"
#include "LiveAppRig.hpp"
#include "Platform/Runtime/FileLock.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "ShowChecks.hpp"
#include "Support/FolderHold.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::exchangePlaces;
using testkit::glyphs;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
using testkit::waitUntilPutBack;
namespace fs = std::filesystem;

const std::string alreadyRunning = "Corvelane is already running for this user.\n";

// Each file in the folder with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename()] = base::readWholeFile(entry.path()).value_or("");
    }
    return contents;
}

// Until the live copy has said `sentence` on its standard error; false when it never does.
bool said(const LiveAppRig& rig, const std::string& sentence) {
    return LiveAppRig::waitUntil([&] { return rig.output().find(sentence + "\n") != std::string::npos; },
                                 LiveAppRig::settleTime);
}

TEST(LiveAppOneCopy, ASecondCopyOnTheSameDataFolderNeverRunsLive) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const std::map<std::string, std::string> elsewhere = {{"XDG_RUNTIME_DIR", rig.runtimeDir("runtime-2")}};
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);

    // Out of the live copy's reach, a copy says so and ends; a link or a cue says it cannot reach
    // the copy that runs.
    const std::vector<std::pair<std::vector<std::string>, std::string>> outOfReach = {
        {{}, alreadyRunning},
        {{"corvelane://stop"}, "Corvelane is running in another session, so the link cannot reach it.\n"},
        {{"--cue", "start"}, "Corvelane is running in another session, so the cue cannot reach it.\n"},
    };
    for (const auto& [arguments, said] : outOfReach) {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, arguments, &output, elsewhere), 1);
        EXPECT_EQ(output, said);
    }
    // The executable run outside its bundle, in the live copy's runtime folder, ends at once.
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_EXECUTABLE, {}, &output), 0) << output;
    EXPECT_FALSE(rig.waitForExit(0)); // the live copy runs on, its show untouched
    EXPECT_TRUE(showIsOnTheMac(rig)) << describe(rig);

    // Killed mid-show, the live copy lets go of the folder: a copy in the other runtime folder
    // now goes live and puts back what the killed one left.
    ASSERT_TRUE(relaunchedAfterAKill(rig, elsewhere));
    EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output), 1); // and now the first runtime folder is out of reach
    EXPECT_EQ(output, alreadyRunning);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The lock is the data folder itself: with every file in it deleted, a copy from another runtime
// folder still finds the live one there and ends.
TEST(LiveAppOneCopy, DeletingTheDataFoldersFilesLetsNoSecondCopyIn) {
    LiveAppRig rig;
    const std::map<std::string, std::string> elsewhere = {{"XDG_RUNTIME_DIR", rig.runtimeDir("runtime-2")}};
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    int deleted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rig.support())) {
        deleted += std::filesystem::remove_all(entry.path()) > 0 ? 1 : 0;
    }
    ASSERT_GT(deleted, 0);

    const std::vector<std::pair<std::vector<std::string>, std::string>> outOfReach = {
        {{}, alreadyRunning},
        {{"corvelane://start"}, "Corvelane is running in another session, so the link cannot reach it.\n"},
    };
    for (const auto& [arguments, said] : outOfReach) {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, arguments, &output, elsewhere), 1) << output;
        EXPECT_EQ(output, said);
    }
    const auto listed = glyphs(rig);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("ownerPID", 0), rig.pid());
    EXPECT_FALSE(rig.waitForExit(0)); // the live copy runs on
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// Deleted or renamed away mid-show, the data folder is the live copy's again within a second: no
// copy from another runtime folder goes live meanwhile, and the journal is on disk again, so a kill
// and a relaunch put the Mac back. What was renamed away is left as it was.
TEST(LiveAppOneCopy, ADataFolderTakenAwayMidShowIsMadeAgainWithItsJournal) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> outOfReach = {
        {{}, alreadyRunning},
        {{"corvelane://stop"}, "Corvelane is running in another session, so the link cannot reach it.\n"},
    };
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed away" : "deleted");
        LiveAppRig rig;
        const auto before = rig.userVisible();
        const std::map<std::string, std::string> elsewhere = {
            {"XDG_RUNTIME_DIR", rig.runtimeDir("runtime-2")}};
        ASSERT_TRUE(testkit::launchIntoAShow(rig)) << describe(rig);
        const auto away = rig.support().parent_path() / "Corvelane, moved";
        // Held still, so that the other copies come before it can have noticed.
        rig.signal(SIGSTOP);
        const auto takenAway = std::chrono::steady_clock::now();
        renamed ? fs::rename(rig.support(), away) : static_cast<void>(fs::remove_all(rig.support()));
        const auto leftThere = renamed ? contentsOf(away) : std::map<std::string, std::string>();
        for (const bool noticed : {false, true}) {
            SCOPED_TRACE(noticed ? "made again" : "gone");
            for (const auto& [arguments, sentence] : outOfReach) {
                std::string output;
                EXPECT_EQ(rig.run(CORVELANE_APP, arguments, &output, elsewhere), 1);
                EXPECT_EQ(output, sentence);
            }
            if (!noticed) {
                rig.signal(SIGCONT);
                EXPECT_TRUE(
                    LiveAppRig::waitUntil([&] { return rig.journalExists(); }, LiveAppRig::settleTime));
            }
        }
        const auto listed = glyphs(rig);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].value("ownerPID", 0), rig.pid());
        EXPECT_TRUE(showIsOnTheMac(rig)) << describe(rig);

        std::this_thread::sleep_until(takenAway + std::chrono::seconds(3));
        ASSERT_TRUE(relaunchedAfterAKill(rig));
        EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
        if (renamed) {
            EXPECT_EQ(contentsOf(away), leftThere);
        }
        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }
}

// The journal taken from the data folder mid-show by an outside write, the folder left: the live
// copy's journal is on disk again, with every file that went with it, so a kill and a relaunch put
// the Mac back.
TEST(LiveAppOneCopy, AJournalTakenFromTheDataFolderMidShowIsWrittenAgain) {
    // Each outside write gives back the names of the files it took.
    const std::vector<std::pair<const char*, std::function<std::set<std::string>(const fs::path&)>>> writes =
        {
            {"every file deleted",
             [](const fs::path& folder) {
                 // The journal last: the app, which looks at the journal, may look while the others
                 // go, and a file deleted after it has been written again would stay gone.
                 std::vector<fs::path> files;
                 for (const auto& entry : fs::directory_iterator(folder)) {
                     if (entry.is_regular_file() && entry.path().filename() != "journal.json") {
                         files.push_back(entry.path());
                     }
                 }
                 files.push_back(folder / "journal.json");
                 std::set<std::string> deleted;
                 for (const auto& file : files) {
                     const std::string name = file.filename();
                     // A dot name is a write under way (on a busy disk it lies there for seconds):
                     // it goes too, but never comes back under that name.
                     if (fs::remove(file) && !name.starts_with(".")) {
                         deleted.insert(name);
                     }
                 }
                 return deleted;
             }},
            {"the journal written over in place",
             [](const fs::path& folder) {
                 std::ofstream(folder / "journal.json", std::ios::trunc) << "{}";
                 return std::set<std::string>{"journal.json"};
             }},
            {"the journal removed and made again",
             [](const fs::path& folder) {
                 fs::remove(folder / "journal.json");
                 std::ofstream(folder / "journal.json") << "{}";
                 return std::set<std::string>{"journal.json"};
             }},
        };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        LiveAppRig rig;
        const auto before = rig.userVisible();
        ASSERT_TRUE(testkit::launchIntoAShow(rig)) << describe(rig);
        const auto taken = write(rig.support());
        ASSERT_TRUE(taken.count("journal.json"));
        const auto journal = rig.support() / "journal.json";
        // Within a second or two when idle; a save synced to disk beside other writers may wait
        // for theirs.
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !JournalStore(journal).load().empty(); },
                                          LiveAppRig::settleTime));
        // Every file that went is back (the run sheets written whole, even empty ones).
        std::set<std::string> there;
        EXPECT_TRUE(LiveAppRig::waitUntil(
            [&] {
                there.clear();
                for (const auto& [name, bytes] : contentsOf(rig.support())) {
                    there.insert(name);
                }
                return std::includes(there.begin(), there.end(), taken.begin(), taken.end());
            },
            LiveAppRig::settleTime))
            << nlohmann::json(there).dump() << " of " << nlohmann::json(taken).dump();

        ASSERT_TRUE(relaunchedAfterAKill(rig));
        EXPECT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }
}

// The folder in its place held by another copy (the same folder reached through another path): the
// two must never both change the Mac, so the live copy puts back what it changed, writes nothing
// in that folder, says so and ends.
TEST(LiveAppOneCopy, ADataFolderAnotherCopyHoldsNowIsLeftToIt) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    ASSERT_TRUE(testkit::launchIntoAShow(rig)) << describe(rig);
    const auto others = rig.support().parent_path() / "another copy's";
    fs::create_directory(others);
    const auto held = platform::runtime::FileLock::tryLockFolder(others);
    ASSERT_TRUE(held);
    exchangePlaces(others, rig.support());

    EXPECT_EQ(rig.waitForExit(), 1);
    EXPECT_TRUE(said(rig, "Corvelane found its data folder " + rig.support().string() +
                              " held by another copy, so it puts back what it changed and quits."))
        << rig.output();
    rig.stopSharing();
    EXPECT_EQ(rig.userVisible(), before);
    std::vector<std::string> left;
    for (const auto& [name, bytes] : contentsOf(rig.support())) {
        left.push_back(name);
    }
    EXPECT_TRUE(left.empty()) << nlohmann::json(left).dump();
}

// Something in the way of the folder: said once, and the folder made with its files once it can be.
TEST(LiveAppOneCopy, ADataFolderThatCannotBeMadeAgainIsMadeOnceItCan) {
    LiveAppRig rig;
    ASSERT_TRUE(testkit::launchIntoAShow(rig)) << describe(rig);
    const auto inTheWay = rig.support().parent_path() / "in the way";
    std::ofstream(inTheWay) << "a file";
    exchangePlaces(inTheWay, rig.support());
    const std::string sentence = "Corvelane can't make its data folder " + rig.support().string() +
                                 " again (Not a directory), so its journal is not on disk until it can.";
    EXPECT_TRUE(said(rig, sentence)) << rig.output();
    fs::remove(rig.support());
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.journalExists(); }, LiveAppRig::settleTime));
    EXPECT_TRUE(showIsOnTheMac(rig)) << describe(rig);
    const auto output = rig.output();
    EXPECT_EQ(output.find(sentence), output.rfind(sentence)); // once
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The runtime folder deleted: the copy still holds its place, so a link sent meanwhile waits for
// the folder made again and reaches it, and a copy started meanwhile waits for it too and leaves
// it to the live one. Made again by another process that holds its lock, it reaches the copy once
// that lets go.
TEST(LiveAppOneCopy, ARuntimeFolderDeletedIsMadeAgainAndLinksStillReachTheCopy) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto folder = rig.appSocket().parent_path();
    rig.signal(SIGSTOP);
    fs::remove_all(folder);
    const auto link = rig.start(CORVELANE_APP, {"corvelane://switch/screenSaver"});
    const auto second = rig.start(CORVELANE_APP, {});
    rig.signal(SIGCONT);
    std::string output;
    EXPECT_EQ(rig.finish(link, &output), 0) << output;
    EXPECT_EQ(rig.finish(second, &output), 0) << output;
    EXPECT_EQ(rig.state().screenSaverStarts, 1);
    EXPECT_EQ(glyphs(rig).size(), 1u);

    rig.signal(SIGSTOP);
    fs::remove_all(folder);
    platform::runtime::preparePrivateFolder(folder.parent_path(), folder.filename().string());
    auto taken = platform::runtime::FileLock::tryLock(folder / "instance.lock");
    ASSERT_TRUE(taken);
    rig.signal(SIGCONT);
    EXPECT_TRUE(said(rig, "Corvelane: links and cues cannot reach this copy (another process holds " +
                              (folder / "instance.lock").string() + ")."))
        << rig.output();
    taken.reset();
    EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/screenSaver"}, &output), 0) << output;
    EXPECT_EQ(rig.state().screenSaverStarts, 2);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppOneCopy, ADataFolderThatCannotBeLockedKeepsTheAppFromRunning) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const auto notAFolder = rig.support() / "settings.json";
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output, {{"XDG_DATA_HOME", notAFolder.string()}}), 1);
    EXPECT_EQ(output.rfind("Corvelane cannot lock its data folder, so it does not run (", 0), 0u) << output;
    EXPECT_EQ(rig.userVisible(), before);
}

} // namespace
} // namespace corvelane
