// The snapshot mode kept up by its switch, run for real beside the emulated Mac: once its pictures
// are written it runs on as a regular app, in the Mac's list of running apps with a Dock icon.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

std::size_t picturesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().extension() == ".png";
    }
    return count;
}

// The app with this pid as `corvelane-host list` gives it; null while it lists none.
nlohmann::json listedApp(LiveAppRig& rig, pid_t pid) {
    std::string output;
    EXPECT_EQ(rig.run(CORVELANE_HOST_TOOL, {"list"}, &output), 0);
    const auto listed = nlohmann::json::parse(output);
    for (const auto& app : listed["apps"]) {
        if (app.value("pid", 0) == pid) {
            return app;
        }
    }
    return nullptr;
}

TEST(LiveAppSnapshots, ARunKeptUpIsListedAsARegularApp) {
    LiveAppRig rig;
    testkit::TempDir shots;
    const pid_t pid =
        rig.launch({}, {{"CORVELANE_SNAPSHOT_DIR", shots.path().string()}, {"CORVELANE_SNAPSHOT_STAY", "1"}});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return picturesIn(shots.path()) == 51; }, 240)) << rig.output();

    const auto app = listedApp(rig, pid);
    ASSERT_FALSE(app.is_null()) << rig.output();
    EXPECT_EQ(app.value("policy", ""), "regular");
    EXPECT_EQ(app.value("name", ""), "Corvelane");
    EXPECT_EQ(app.value("bundleID", ""), "app.ostrel.corvelane");
    EXPECT_FALSE(app.value("terminated", true));
    // Still up: the signal ends it, not a quit of its own.
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGTERM);
    EXPECT_EQ(rig.output(), "");
}

} // namespace
} // namespace corvelane
