/*
 * Stands in for the updater behind the update window and the Updates pane: each query returns a
 * public field that a test sets, and each command is recorded instead of acted on. Tests set the
 * fields directly, then read checks, downloads, installs and started afterwards. setPhase runs
 * every registered observer before it stores the new phase, so observers see the old one, as
 * willChange callbacks expect.
 */
#pragma once

#include "OstrelKit/UpdateUI/UpdateModel.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// An updater as the update window and the Updates pane see it, in whatever state a test sets,
// noting every call they make.
class FakeUpdateModel : public ostrel::UpdateModel {
public:
    ostrel::UpdaterPhase state;
    std::optional<base::TimePoint> checked;
    bool automatic = true;
    std::string name = "Corvelane";
    std::string version = "1.2";
    bool inPlace = true;
    bool publicKey = true;
    base::TimePoint clock = base::fromUnixSeconds(1'800'000'000);

    // One entry per check() call, in call order, true when the user asked for it.
    std::vector<bool> checks; // userInitiated of each check
    std::vector<ostrel::UpdateFeed> downloads;
    int installs = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> started; // detached starts
    std::vector<std::function<void()>> observers;

    // Changes the phase as the updater would: its observers first.
    void setPhase(ostrel::UpdaterPhase phase) {
        // Observers run before the assignment below, so a callback reading phase() still gets the
        // previous state; swapping the order would hand them the new one.
        for (const auto& observer : observers) {
            observer();
        }
        state = std::move(phase);
    }

    const ostrel::UpdaterPhase& phase() const override { return state; }
    const std::optional<base::TimePoint>& lastChecked() const override { return checked; }
    bool automaticallyDownloads() const override { return automatic; }
    void observe(std::function<void()> willChange) override { observers.push_back(std::move(willChange)); }
    std::string appName() const override { return name; }
    const std::string& currentVersion() const override { return version; }
    bool canInstallInPlace() const override { return inPlace; }
    bool hasPublicKey() const override { return publicKey; }
    base::TimePoint now() const override { return clock; }
    ostrel::StartDetached startDetached() const override {
        // startDetached is const but must record starts, so the returned function writes through a
        // non-const pointer to this fake and must not be called after the fake is gone.
        auto* self = const_cast<FakeUpdateModel*>(this);
        return [self](const std::string& path, const std::vector<std::string>& arguments) {
            self->started.emplace_back(path, arguments);
            return platform::runtime::DetachedStart{4242, 0};
        };
    }
    void setAutomaticallyDownloads(bool value) override { automatic = value; }
    void check(bool userInitiated) override { checks.push_back(userInitiated); }
    void download(const ostrel::UpdateFeed& feed) override { downloads.push_back(feed); }
    void installAndRelaunch() override { ++installs; }
};

} // namespace testing_support
