/*
 * Wraps a real updater from the harness in UpdateModel::of and checks that the model reports the
 * updater's state. Settings, checks and downloads made through the model reach the updater, with
 * harness.drain finishing the queued work before each phase is read.
 */
#include "OstrelKit/UpdateUI/UpdateModel.hpp"
#include "OstrelKit/Updater/UpdaterHarness.hpp"

#include <gtest/gtest.h>

namespace {

using testing_support::UpdaterHarness;

// The views see the real updater through its model: its state, and its actions reach it.
TEST(UpdateModel, PassesTheUpdatersStateAndActionsThrough) {
    UpdaterHarness harness;
    auto updater = harness.make();
    const auto model = ostrel::UpdateModel::of(updater);
    EXPECT_EQ(model->currentVersion(), "1.2");
    EXPECT_TRUE(model->hasPublicKey());
    EXPECT_EQ(model->canInstallInPlace(), updater->canInstallInPlace());
    EXPECT_TRUE(model->automaticallyDownloads());

    int changes = 0;
    // Only a lower bound on the notifications is asserted, covering the setting change and the
    // check's phase changes.
    model->observe([&changes] { ++changes; });
    model->setAutomaticallyDownloads(false);
    EXPECT_FALSE(updater->automaticallyDownloads());

    harness.offer("1.4", harness.release("1.4"));
    model->check(true);
    harness.drain();
    ASSERT_TRUE(model->phase().is<ostrel::UpdaterPhase::Available>());
    EXPECT_EQ(model->phase().as<ostrel::UpdaterPhase::Available>()->feed.version, "1.4");
    EXPECT_TRUE(model->lastChecked());
    EXPECT_GE(changes, 2);

    // The feed passed to download is the one the Available phase carries.
    model->download(model->phase().as<ostrel::UpdaterPhase::Available>()->feed);
    harness.drain();
    EXPECT_TRUE(model->phase().is<ostrel::UpdaterPhase::Ready>());
}

} // namespace
