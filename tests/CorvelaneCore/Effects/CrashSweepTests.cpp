// Whatever write the process dies at, the next start puts the Mac back as it was.

#include "Support/DirectorRig.hpp"

#include <gtest/gtest.h>

using namespace corvelane;
using testkit::DirectorRig;

namespace {

const auto on = JournalValue::boolean(true);
const auto off = JournalValue::boolean(false);

EffectKey appKey(const char* bundleID) {
    for (const auto& app : FakeStageSystem::demoApps()) {
        if (app.bundleID == bundleID) {
            return EffectKey::app(app);
        }
    }
    throw std::logic_error("no such demo app");
}

// A show's worth of claims, a switch that joins and one that re-applies, then every release.
void showAndSwitches(Director& director) {
    const std::vector<std::pair<EffectKey, JournalValue>> show{
        {EffectKey(EffectKind::dockAutohide), on},
        {EffectKey(EffectKind::darkMode), off}, // already so
        {EffectKey(EffectKind::alertVolume), JournalValue::number(0)},
        {EffectKey(EffectKind::doNotDisturb), on},
        {EffectKey(EffectKind::micMute, testkit::microphone), on},
        {EffectKey(EffectKind::displayMode, "1"), JournalValue::number(13)},
        {appKey("com.apple.Safari"), on},
        {appKey("com.apple.mail"), on},
        {appKey("com.tinyspeck.slackmacgap"), on},
        {EffectKey(EffectKind::keepAwake), on},
        {EffectKey(EffectKind::desktopIcons), on},
        {EffectKey(EffectKind::backdrop), on},
    };
    for (const auto& [key, value] : show) {
        director.claim(key, value, "stage");
    }
    director.claim(EffectKey(EffectKind::darkMode), on, "switch.darkMode"); // re-applies over "stage"
    director.claim(appKey("com.apple.Safari"), on, "switch.hideApps");      // joins
    director.claim(appKey("com.apple.MobileSMS"), on, "switch.hideApps");
    director.claim(EffectKey(EffectKind::keepAwake), on, "switch.keepAwake");
    for (const char* owner : {"stage", "switch.darkMode", "switch.hideApps", "switch.keepAwake"}) {
        director.releaseAll(owner);
    }
}

} // namespace

TEST(CrashSweep, UninterruptedRunEndsWhereItBegan) {
    DirectorRig rig;
    const auto baseline = rig.fake->state(false);
    showAndSwitches(*rig.director);
    EXPECT_EQ(rig.fake->state(false), baseline);
    EXPECT_FALSE(rig.director->hasOutstanding());
    EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
    EXPECT_GE(rig.fake->writeCount(), 20);
}

// The process dies at every write in turn. What the next start finds on disk: every save the
// dying process made (it crashed), or any version of the file back to the last save that waited
// for the disk (the power failed: each later save may or may not have reached it, down to
// none of them).
TEST(CrashSweep, RecoveryRestoresTheMacAfterACrashOrPowerLossAtEveryWrite) {
    int writes = 0;
    {
        DirectorRig rig;
        showAndSwitches(*rig.director);
        writes = rig.fake->writeCount();
    }
    using CrashPoint = FakeStageSystem::CrashPoint;
    int powerLossVersions = 0;
    for (const auto& makePoint : {CrashPoint::beforeWrite, CrashPoint::afterWrite}) {
        for (int n = 1; n <= writes; ++n) {
            const auto point = makePoint(n);
            const std::string where =
                (std::holds_alternative<CrashPoint::BeforeWrite>(point.value()) ? "before write "
                                                                                : "after write ") +
                std::to_string(n);
            DirectorRig rig;
            const auto baseline = rig.fake->state(true);
            // The file's versions from the last one on disk; a fresh folder has none to lose.
            std::vector<std::optional<std::string>> versions{std::nullopt};
            rig.store->onSave = [&versions, file = rig.journalFile](Durability durability) {
                if (durability == Durability::onDisk) {
                    versions.clear();
                }
                versions.push_back(readWholeFile(file));
            };
            // The dying process saves nothing more.
            rig.fake->onCrash = [store = rig.store] { store->freeze(); };
            rig.fake->setCrash(point);
            showAndSwitches(*rig.director);
            ASSERT_TRUE(rig.fake->crashed()) << where;
            const FakeStageSystem macAtCrash = *rig.fake;

            for (std::size_t kept = 0; kept < versions.size(); ++kept) {
                SCOPED_TRACE(where + ", the disk kept " +
                             (kept + 1 == versions.size()
                                  ? "every save"
                                  : std::to_string(kept) + " of " + std::to_string(versions.size() - 1) +
                                        " saves since the last flush"));
                powerLossVersions += kept + 1 < versions.size() ? 1 : 0;
                *rig.fake = macAtCrash;
                rig.fake->processDied();
                rig.fake->revive();
                std::filesystem::remove(rig.journalFile);
                if (versions[kept]) {
                    ASSERT_TRUE(writeFileAtomically(rig.journalFile, *versions[kept]));
                }
                const auto restarted = rig.makeDirector();
                restarted->recoverAtLaunch();
                EXPECT_EQ(rig.fake->state(true), baseline);
                EXPECT_FALSE(restarted->hasOutstanding());
                EXPECT_FALSE(std::filesystem::exists(rig.journalFile));
            }
        }
    }
    // Most crash points lose something to a power loss; the sweep must have tried those.
    EXPECT_GT(powerLossVersions, writes);
}
