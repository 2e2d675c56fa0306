#pragma once

#include "Foundation/Time.hpp"
#include "OstrelKit/Ostrel/WebPage.hpp"
#include "OstrelKit/Updater/Updater.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// What the update window and the Updates pane read and call: the shared updater, or a stand-in
// in tests and snapshots. Main thread only.
class UpdateModel {
public:
    virtual ~UpdateModel() = default;

    // Published state.
    virtual const UpdaterPhase& phase() const = 0;
    virtual const std::optional<base::TimePoint>& lastChecked() const = 0;
    virtual bool automaticallyDownloads() const = 0;
    // Runs before each change of the published state, for as long as the model lives.
    virtual void observe(std::function<void()> willChange) = 0;

    virtual std::string appName() const = 0;
    virtual const std::string& currentVersion() const = 0;
    virtual bool canInstallInPlace() const = 0;
    virtual bool hasPublicKey() const = 0;
    // The time the pane's "Last checked" line is relative to.
    virtual base::TimePoint now() const = 0;
    // How a web page is handed to the browser.
    virtual StartDetached startDetached() const = 0;

    // Actions.
    virtual void setAutomaticallyDownloads(bool value) = 0;
    virtual void check(bool userInitiated) = 0;
    virtual void download(const UpdateFeed& feed) = 0;
    virtual void installAndRelaunch() = 0;

    // The process's shared updater (Ostrel::updater()) with the kit's app name.
    static std::shared_ptr<UpdateModel> shared();
    // `updater` with the kit's app name, the system clock and a detached xdg-open.
    static std::shared_ptr<UpdateModel> of(std::shared_ptr<Updater> updater);
};

} // namespace ostrel
