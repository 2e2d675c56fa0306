// The app's runtime folder as other programs may leave it: one of the user's own that is open to
// others is closed to them and used, so links and cues reach the live copy, also once the folder
// has been deleted or opened again while the copy runs; one that cannot be made safe keeps every
// launch out with one sentence, and nothing there is changed.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::glyphs;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;
namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

struct Seen {
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const Seen&) const = default;
};

// What lies at `path` itself, or what it leads to.
Seen seen(const fs::path& path, bool follow = false) {
    struct stat there {};
    if ((follow ? stat(path.c_str(), &there) : lstat(path.c_str(), &there)) != 0) {
        return {};
    }
    return {there.st_mode, there.st_uid};
}

mode_t permissions(const fs::path& folder) {
    return seen(folder).mode & 07777;
}

TEST(LiveAppRuntimeFolder, AFolderOfTheUsersOpenToOthersIsClosedToThemAndLinksAndCuesReachTheCopy) {
    LiveAppRig rig;
    const auto folder = rig.runtimeDir("runtime") / "app.ostrel.corvelane";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0); // as a program with a umask of 022 makes it
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();
    EXPECT_EQ(permissions(folder), 0700u);

    int screenSaverStarts = 0;
    const auto linkReaches = [&] {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://switch/screenSaver"}, &output), 0) << output;
        EXPECT_EQ(rig.state().screenSaverStarts, ++screenSaverStarts);
    };
    const auto cueReaches = [&](const std::string& word) {
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, {"--cue", word}, &output), 0) << output;
    };
    linkReaches();
    cueReaches("start");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);

    // Deleted while the copy runs: made again, and reached there.
    fs::remove_all(folder);
    linkReaches();
    cueReaches("stop");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_EQ(permissions(folder), 0700u);

    // Opened to others while the copy runs: closed again.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return permissions(folder) == 0700u; }, LiveAppRig::settleTime));
    linkReaches();

    EXPECT_EQ(glyphs(rig).size(), 1u);
    EXPECT_EQ(rig.output().find("runtime folder"), std::string::npos) << rig.output();
    EXPECT_EQ(rig.output().find("cannot reach"), std::string::npos) << rig.output();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppRuntimeFolder, AFolderThatCannotBeMadeSafeKeepsEveryLaunchOutAndIsLeftAsItIs) {
    struct Case {
        const char* what;
        // Puts something at the folder's place; `elsewhere` is a folder outside the runtime folder.
        std::function<void(const fs::path& folder, const fs::path& elsewhere)> arrange;
        std::string why;
        bool rootOnly = false;
    };
    const std::vector<Case> cases = {
        {"a file", [](const fs::path& folder, const fs::path&) { std::ofstream(folder) << "x"; },
         " is not a folder"},
        {"a symlink to a folder open to others",
         [](const fs::path& folder, const fs::path& elsewhere) {
             ASSERT_EQ(chmod(elsewhere.c_str(), 0755), 0);
             fs::create_directory_symlink(elsewhere, folder);
         },
         " is a symbolic link, not a folder"},
        {"another user's folder open to others",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder);
             ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
             ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
         },
         " belongs to another user", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && geteuid() != 0) {
            continue; // only root can give a folder to another user
        }
        LiveAppRig rig;
        const auto before = rig.userVisible();
        const auto folder = rig.runtimeDir("runtime") / "app.ostrel.corvelane";
        c.arrange(folder, rig.runtimeDir("elsewhere"));
        const auto there = seen(folder), behind = seen(folder, true);

        const std::string refused = "Corvelane cannot use its runtime folder, so it does not run (" +
                                    folder.string() + c.why + ").\n";
        std::string output;
        EXPECT_EQ(rig.run(CORVELANE_APP, {}, &output), 1);
        EXPECT_EQ(output, refused);
        // A link starts the app, which says the same.
        EXPECT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}, &output), 1);
        EXPECT_EQ(output, refused);
        EXPECT_EQ(rig.run(CORVELANE_APP, {"--cue", "start"}, &output), 1) << output;

        EXPECT_TRUE(glyphs(rig).empty());
        EXPECT_EQ(rig.userVisible(), before);
        EXPECT_EQ(seen(folder), there);
        EXPECT_EQ(seen(folder, true), behind);
    }
}

} // namespace
} // namespace corvelane
