/*
 * Adapts the process's Updater to the UpdateModel interface that the update views use. Each
 * published value and each action forwards to the wrapped updater, while the app name, the clock
 * and the way to start a browser come from the kit and the platform.
 */
#include "OstrelKit/UpdateUI/UpdateModel.hpp"

#include "OstrelKit/Ostrel/Ostrel.hpp"

namespace ostrel {

namespace {

// Holds the updater by shared pointer, so the updater lives at least as long as any model made
// from it.
class UpdaterModel : public UpdateModel {
public:
    explicit UpdaterModel(std::shared_ptr<Updater> updater) : updater_(std::move(updater)) {}

    const UpdaterPhase& phase() const override { return updater_->phase(); }
    const std::optional<base::TimePoint>& lastChecked() const override { return updater_->lastChecked(); }
    bool automaticallyDownloads() const override { return updater_->automaticallyDownloads(); }
    void observe(std::function<void()> willChange) override { updater_->observe(std::move(willChange)); }
    std::string appName() const override { return Ostrel::appName(); }
    const std::string& currentVersion() const override { return updater_->currentVersion(); }
    bool canInstallInPlace() const override { return updater_->canInstallInPlace(); }
    bool hasPublicKey() const override { return updater_->publicKey().has_value(); }
    // Read afresh on each call; the model keeps no time of its own.
    base::TimePoint now() const override { return std::chrono::system_clock::now(); }
    StartDetached startDetached() const override { return platform::runtime::startDetached; }
    void setAutomaticallyDownloads(bool value) override { updater_->setAutomaticallyDownloads(value); }
    void check(bool userInitiated) override { updater_->check(userInitiated); }
    void download(const UpdateFeed& feed) override { updater_->download(feed); }
    void installAndRelaunch() override { updater_->installAndRelaunch(); }

private:
    std::shared_ptr<Updater> updater_;
};

} // namespace

std::shared_ptr<UpdateModel> UpdateModel::of(std::shared_ptr<Updater> updater) {
    return std::make_shared<UpdaterModel>(std::move(updater));
}

// Each call makes a new wrapper around the same shared updater.
std::shared_ptr<UpdateModel> UpdateModel::shared() {
    return of(Ostrel::updater());
}

} // namespace ostrel
