// What a show's end puts back stays in the journal's file until the show's sheet is saved.
#include "Support/DirectorRig.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace corvelane;
using namespace testkit;

namespace {

std::vector<std::string> outcomes(const std::vector<CueRecord>& records) {
    std::vector<std::string> out;
    for (const auto& record : records) {
        out.push_back(record.key.description() + " " + std::string(record.outcome.caseName()));
    }
    return out;
}

std::set<Uuid> ids(const std::vector<JournalEntry>& entries) {
    std::set<Uuid> out;
    for (const auto& entry : entries) {
        out.insert(entry.id);
    }
    return out;
}

TEST(DirectorStrike, WhatAStrikePutsBackStaysOnDiskUntilFiledAndIsRecoveredOnceAfterAKill) {
    DirectorRig rig;
    rig.director->claim(dock, on, "stage");
    rig.director->claim(volume, JournalValue::number(0), "stage");
    rig.director->claim(dark, on, "switch.darkMode");

    EXPECT_EQ(outcomes(rig.director->releaseAll("stage", Director::PutBacks::keptUntilFiled)),
              (std::vector<std::string>{"alertVolume restored", "dockAutohide restored"}));
    EXPECT_EQ(rig.director->entries().size(), 1u);
    const auto struck = rig.director->unfiled();
    ASSERT_EQ(struck.size(), 2u);
    EXPECT_EQ(ids(rig.onDisk()), ids(rig.director->journalled()));
    EXPECT_EQ(rig.onDisk().size(), 3u);
    for (const auto& entry : struck) {
        EXPECT_TRUE(entry.owners.empty()) << entry.key.description();
    }

    // Claimed again before the sheet is saved: the new entry stands for the key on disk.
    rig.director->claim(dock, on, "switch.hideDock");
    EXPECT_EQ(rig.onDisk().size(), 3u);
    rig.director->releaseAll("switch.hideDock");
    EXPECT_EQ(rig.onDisk().size(), 3u);

    // Killed before the sheet is saved: the next launch records them as back, writing nothing
    // more of them, and keeps them in turn for its own sheet.
    const auto fileAtKill = readWholeFile(rig.journalFile);
    ASSERT_TRUE(fileAtKill);
    auto next = rig.makeDirector();
    const int writes = rig.fake->writeCount();
    EXPECT_EQ(outcomes(next->recoverAtLaunch(Director::PutBacks::keptUntilFiled)),
              (std::vector<std::string>{"dockAutohide alreadyBack", "alertVolume alreadyBack",
                                        "darkMode restored"}));
    EXPECT_EQ(rig.fake->writeCount(), writes + 1);
    EXPECT_EQ(next->unfiled().size(), 3u);
    next->filed();
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));

    // Killed once the sheet naming them is saved: they are not recovered again.
    ASSERT_TRUE(writeFileAtomically(rig.journalFile, *fileAtKill));
    next = rig.makeDirector();
    next->forgetFiled(ids(struck));
    EXPECT_EQ(outcomes(next->recoverAtLaunch(Director::PutBacks::keptUntilFiled)),
              std::vector<std::string>{"darkMode alreadyBack"});
    next->filed();
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));

    // Filed in the run itself: the journal lets go of them.
    rig.director = rig.makeDirector();
    rig.director->claim(dock, on, "stage");
    rig.director->releaseAll("stage", Director::PutBacks::keptUntilFiled);
    EXPECT_TRUE(std::filesystem::exists(rig.journalFile));
    rig.director->filed();
    EXPECT_TRUE(rig.director->unfiled().empty());
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
}

} // namespace
