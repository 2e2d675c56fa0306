#pragma once

#include "Foundation/Time.hpp"
#include "OstrelKit/Updater/UpdateFeed.hpp"
#include "OstrelKit/Updater/UpdateLogic.hpp"
#include "OstrelKit/Updater/UpdaterPhase.hpp"
#include "Platform/Net/Base64.hpp"
#include "Platform/Net/HttpClient.hpp"
#include "Platform/Runtime/Bundle.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/Runtime/UserDefaults.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

struct UpdateLimits {
    platform::net::HttpLimits feed{20, 20, 20}; // the feed request: 20 s in all
    // The archive: given up below 1 KiB/s for 30 s, or once it has taken 30 s more than its
    // announced length needs at that speed, so a trickling server cannot hold it for ever.
    platform::net::HttpLimits archive{30, 30, 30, 1024};
    std::size_t maxFeedBytes = std::size_t{1} << 20;
    std::int64_t maxArchiveBytes = std::int64_t{1} << 30;
};

// What the updater needs of the process around it; the app fills it in at launch.
struct UpdaterEnvironment {
    // The main loop; without one the updater stays idle.
    platform::runtime::Scheduler* scheduler = nullptr;
    std::shared_ptr<platform::runtime::UserDefaults> defaults;
    std::filesystem::path cacheHome;
    // The system version that a feed's minimumSystemVersion is compared with; this build has no
    // such system of its own and reports the oldest one the app supports.
    SystemVersion systemVersion{14, 0, 0};
    base::Clock clock = [] { return std::chrono::system_clock::now(); };
    // Runs blocking work off the main loop (the network, unpacking).
    std::function<void(std::function<void()>)> runInBackground;
    std::function<platform::net::HttpResult(const platform::net::HttpRequest&,
                                            const platform::net::BodySink&)>
        http = platform::net::httpGet;
    std::function<platform::runtime::DetachedStart(const std::string&, const std::vector<std::string>&)>
        startDetached = platform::runtime::startDetached;
    // Registers the handler the app runs when it is about to quit normally.
    std::function<void(std::function<void()>)> observeWillTerminate;
    // Asks the app to quit as a normal quit does.
    std::function<void()> terminateApp;
    // Shows (or fronts) the update window.
    std::function<void()> showWindow;
    pid_t processId = 0; // 0: this process
    UpdateLimits limits;
};

// The self-updater. Lives on the main thread; background work hands its results back
// through the scheduler.
class Updater : public std::enable_shared_from_this<Updater> {
public:
    using Phase = UpdaterPhase;
    using Done = std::function<void()>;

    static std::shared_ptr<Updater> make(platform::runtime::Bundle bundle, UpdaterEnvironment environment);

    // Published state; observers run before each change.
    const Phase& phase() const { return phase_; }
    bool automaticallyDownloads() const { return automaticallyDownloads_; }
    void setAutomaticallyDownloads(bool value);
    const std::optional<base::TimePoint>& lastChecked() const { return lastChecked_; }
    void observe(std::function<void()> willChange);

    const std::optional<std::string>& feedURL() const { return feedURL_; }
    const std::optional<std::string>& publicKey() const { return publicKey_; }
    const std::string& currentVersion() const { return currentVersion_; }
    const std::string& appName() const { return appName_; }
    const std::optional<std::filesystem::path>& stagedApp() const { return stagedApp_; }
    bool relaunchAfterInstall() const { return relaunchAfterInstall_; }
    const platform::runtime::Bundle& bundle() const { return bundle_; }

    // The quit observer, the first check after 8 s and a check every six hours.
    void start();
    // Never fails: every outcome goes to the phase. `done` runs on the main loop when the
    // check and any download it started have finished.
    void check(bool userInitiated, Done done = {});
    void download(const UpdateFeed& feed, Done done = {});
    bool canInstallInPlace() const;
    void installOnQuit();
    void installAndRelaunch();

    // The caches folder, then the bundle identifier (or a fixed name), then OstrelUpdate.
    std::filesystem::path stagingRoot() const;
    // Off the main thread: clears the staging root, unpacks the verified archive into a folder
    // named by the version and returns the first top-level bundle, without its quarantine mark.
    static std::filesystem::path stage(const platform::net::Bytes& zip, const std::string& version,
                                       const std::filesystem::path& stagingRoot);
    // The staged bundle must be this app (same identifier) at the expected version with an
    // intact seal. Throws UpdateError.
    static void validate(const std::filesystem::path& staged, const std::string& expectedVersion,
                         const std::optional<std::string>& identifier);
    static bool canInstallInPlace(const std::filesystem::path& bundle);

private:
    Updater(platform::runtime::Bundle bundle, UpdaterEnvironment environment);

    // Off the main thread: the archive's bytes, at most `expected` + 1024 of them; throws UpdateError.
    static platform::net::Bytes fetch(const UpdaterEnvironment& environment, const std::string& url,
                                      std::int64_t expected, const std::function<void(double)>& progress);

    void setPhase(Phase phase);
    void willChange();
    bool shouldAnnounce(const UpdateFeed& feed);
    // Without a feed, `failure` is what a user-initiated check is told.
    void finishCheck(bool userInitiated, std::optional<UpdateFeed> feed, const char* failure, Done done);
    void archiveArrived(const UpdateFeed& feed, platform::net::Bytes data, Done done);
    void stagedArrived(const UpdateFeed& feed, const std::filesystem::path& staged, Done done);
    void failDownload(const std::string& message, Done done);
    using MainStep = std::function<void(Updater&)>;
    void background(std::function<void()> work);
    void onMain(MainStep work);
    // Runs one step of a download off the main thread; what it returns, or its failure, comes
    // back to the main thread.
    void downloadStep(std::function<MainStep()> work, Done done);

    platform::runtime::Bundle bundle_;
    UpdaterEnvironment environment_;

    Phase phase_;
    bool automaticallyDownloads_ = true;
    std::optional<base::TimePoint> lastChecked_;
    std::optional<std::string> feedURL_;
    std::optional<std::string> publicKey_;
    std::string currentVersion_;
    std::string appName_;
    std::optional<std::filesystem::path> stagedApp_;
    bool relaunchAfterInstall_ = false;
    std::optional<platform::runtime::TimerId> timer_;
    bool downloadInFlight_ = false;
    // Checks the user started whose answer has not come back yet.
    int userChecksUnderWay_ = 0;
    std::vector<std::function<void()>> observers_;
};

} // namespace ostrel
