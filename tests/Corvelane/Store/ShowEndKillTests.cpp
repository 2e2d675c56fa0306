// A show's end killed at each of its saves: the next launch finds exactly one sheet of the show,
// the one it saved or the one its recovery makes, and the Mac put back.
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "StoreFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace corvelane {
namespace {

using testkit::LiveRig;

// What a kill at one moment leaves behind: the two files as they are then, and the Mac.
struct KillPoint {
    std::optional<std::string> journal;
    std::optional<std::string> sheets;
    FakeStageSystem mac;
};

// Every moment of a show's end at which a kill leaves the disk different: after each save of the
// journal, and between the sheets' save and the journal's next one.
std::vector<KillPoint> killPointsOfAShowEnd(LiveRig& rig, const StagePlan& plan) {
    auto store = rig.make();
    store->editSettings([&](StageSettings& settings) { settings.plan = plan; });
    store->startLive();
    store->startShow("", false);
    EXPECT_TRUE(store->show().isLive());

    std::vector<KillPoint> points;
    const auto look = [&] {
        return KillPoint{readWholeFile(rig.file("journal.json")), readWholeFile(rig.file("runsheets.json")),
                         *rig.mac};
    };
    store->director().store()->onSave = [&](Durability) {
        auto now = look();
        if (!points.empty() && now.sheets != points.back().sheets) {
            // No change is made between the two saves, so the Mac is as it is now.
            points.push_back(KillPoint{points.back().journal, now.sheets, now.mac});
        }
        points.push_back(std::move(now));
    };
    store->stopShow();
    store->director().store()->onSave = nullptr;
    return points;
}

TEST(ShowEndKill, EveryKillAtAShowsEndLeavesOneSheetOfItAndTheMacPutBack) {
    const std::vector<std::pair<std::string, StagePlan>> plans{
        {"the default plan", StagePlan()},
        // Only what dies with the app: nothing for a recovery to put back.
        {"holds only", StagePlan{true, false, false, false, false, false, false, false, true, {}}},
    };
    for (const auto& [name, plan] : plans) {
        LiveRig rig;
        const auto baseline = rig.mac->state(false);
        const auto points = killPointsOfAShowEnd(rig, plan);
        ASSERT_GE(points.size(), 3u) << name;
        // Killed before the sheet was saved, and after.
        EXPECT_FALSE(points.front().sheets) << name;
        EXPECT_TRUE(points.back().sheets) << name;

        for (std::size_t step = 0; step < points.size(); ++step) {
            SCOPED_TRACE(name + ", killed after save " + std::to_string(step + 1) + " of " +
                         std::to_string(points.size()));
            const auto& point = points[step];
            LiveRig next;
            *next.mac = point.mac;
            next.mac->processDied();
            if (point.journal) {
                ASSERT_TRUE(writeFileAtomically(next.file("journal.json"), *point.journal));
            }
            if (point.sheets) {
                ASSERT_TRUE(writeFileAtomically(next.file("runsheets.json"), *point.sheets));
            }
            next.make()->startLive();

            const auto sheets = RunSheetFile::load(next.file("runsheets.json"));
            ASSERT_EQ(sheets.size(), 1u);
            EXPECT_EQ(sheets[0].reason, point.sheets ? EndReason::stopped : EndReason::recovered);
            EXPECT_EQ(next.mac->state(false), baseline);
            EXPECT_FALSE(std::filesystem::exists(next.file("journal.json")));
        }
    }
}

} // namespace
} // namespace corvelane
