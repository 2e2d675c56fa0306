/*
 * Drives the self-update cycle from the main loop. start schedules periodic checks and the quit
 * hook, check fetches and decodes the feed off the main thread, and finishCheck settles on up to
 * date, available or an automatic download. A download runs as a chain of background steps (fetch,
 * verify, stage), and each step's result or failure comes back through onMain to archiveArrived,
 * stagedArrived or failDownload. The phase changes only in setPhase, so observers hear of every
 * change first. downloadInFlight_ and the phase keep a second check or download from disturbing
 * one under way, and installOnQuit hands the staged bundle to a detached shell script.
 */
#include "OstrelKit/Updater/Updater.hpp"

#include "OstrelKit/Updater/InstallerScript.hpp"
#include "OstrelKit/Updater/UpdateError.hpp"
#include "Platform/Net/Url.hpp"

#include <algorithm>
#include <thread>
#include <unistd.h>

namespace ostrel {

namespace {

// Stored boolean for the auto-download preference; when no value is stored the constructor treats
// it as on.
constexpr const char* autoUpdateKey = "OstrelAutoUpdate";
// Prefix of a per-version defaults key, e.g. OstrelAnnounced-2.1, which records that the window
// was already shown for that version.
constexpr const char* announcedPrefix = "OstrelAnnounced-";
// Seconds after start before the first check; checkInterval below repeats it every 21600 s, which
// is six hours.
constexpr double firstCheckDelay = 8;
constexpr double checkInterval = 21600;
// Progress is reported only after more than 0x40000 = 262144 bytes have arrived since the last
// report, so a fast download does not flood the main loop.
constexpr std::size_t progressStep = 0x40000;
// The buffer is reserved up front only up to this much; a larger archive grows it as it arrives.
constexpr std::int64_t maxReservation = std::int64_t{64} << 20;

} // namespace

// The only way to build an updater, because weak_from_this in start, check and the download steps
// needs it to be owned by a shared_ptr.
std::shared_ptr<Updater> Updater::make(platform::runtime::Bundle bundle, UpdaterEnvironment environment) {
    return std::shared_ptr<Updater>(new Updater(std::move(bundle), std::move(environment)));
}

Updater::Updater(platform::runtime::Bundle bundle, UpdaterEnvironment environment)
    : bundle_(std::move(bundle)), environment_(std::move(environment)) {
    const auto& info = bundle_.info();
    // A feed URL that does not parse is dropped, which leaves start and check doing nothing.
    if (const auto text = info.string("OstrelUpdateFeedURL"); text && platform::net::Url::parse(*text)) {
        feedURL_ = text;
    }
    publicKey_ = info.string("OstrelUpdatePublicKey");
    // A missing version or name falls back to 1.0 or App, so the User-Agent and the version
    // comparison always have text.
    currentVersion_ = info.string("CFBundleShortVersionString").value_or("1.0");
    appName_ = info.string("CFBundleName").value_or("App");
    if (environment_.defaults) {
        // With no stored choice automatic downloads are on; without a defaults store the field
        // keeps its default true and setAutomaticallyDownloads does not persist it.
        automaticallyDownloads_ = environment_.defaults->boolean(autoUpdateKey).value_or(true);
    }
    // 0 stands for this process; the pid is later passed to the installer script.
    if (environment_.processId == 0) {
        environment_.processId = ::getpid();
    }
}

void Updater::observe(std::function<void()> willChange) {
    observers_.push_back(std::move(willChange));
}

// Observers run before the field changes, so at call time they still see the old value.
void Updater::willChange() {
    for (const auto& observer : observers_) {
        observer();
    }
}

void Updater::setPhase(Phase phase) {
    willChange();
    phase_ = std::move(phase);
}

void Updater::setAutomaticallyDownloads(bool value) {
    willChange();
    automaticallyDownloads_ = value;
    if (environment_.defaults) {
        environment_.defaults->setBoolean(autoUpdateKey, value);
    }
}

// Returns true only the first time a version is asked about, because the key is set on that call;
// later checks stay quiet. Without defaults nothing is ever announced.
bool Updater::shouldAnnounce(const UpdateFeed& feed) {
    if (!environment_.defaults) {
        return false;
    }
    const std::string key = announcedPrefix + feed.version;
    if (environment_.defaults->boolean(key).value_or(false)) {
        return false;
    }
    environment_.defaults->setBoolean(key, true);
    return true;
}

// Uses the host's runner when one is given; otherwise a detached thread, so nothing waits for or
// joins the work.
void Updater::background(std::function<void()> work) {
    if (environment_.runInBackground) {
        environment_.runInBackground(std::move(work));
    } else {
        std::thread(std::move(work)).detach();
    }
}

// Holds only a weak reference, so a step that reaches a destroyed updater is dropped. Requires
// scheduler to be set; check and download test for it first.
void Updater::onMain(MainStep work) {
    environment_.scheduler->post([weak = weak_from_this(), work = std::move(work)] {
        if (auto self = weak.lock()) {
            work(*self);
        }
    });
}

void Updater::start() {
    // Without a feed (or a main loop to report to) the updater stays idle for good.
    if (!feedURL_ || environment_.scheduler == nullptr) {
        return;
    }
    // Each timer and quit callback holds a weak reference, so the scheduler never keeps the
    // updater alive.
    const std::weak_ptr<Updater> weak = weak_from_this();
    if (environment_.observeWillTerminate) {
        environment_.observeWillTerminate([weak] {
            if (auto self = weak.lock()) {
                self->installOnQuit();
            }
        });
    }
    environment_.scheduler->scheduleOnce(firstCheckDelay, [weak] {
        if (auto self = weak.lock()) {
            self->check(false);
        }
    });
    timer_ = environment_.scheduler->scheduleRepeating(checkInterval, 0, [weak] {
        if (auto self = weak.lock()) {
            self->check(false);
        }
    });
}

void Updater::check(bool userInitiated, Done done) {
    // done runs on each early return here; on the other path it travels with the request to
    // finishCheck.
    const auto finish = [&done] {
        if (done) {
            done();
        }
    };
    // A check during a download ends at once, so it cannot replace the Downloading phase.
    if (!feedURL_ || environment_.scheduler == nullptr || phase_.is<Phase::Downloading>()) {
        finish();
        return;
    }
    // With an update already staged there is nothing to fetch; a user's check only brings the
    // window forward.
    if (phase_.is<Phase::Ready>()) {
        if (userInitiated && environment_.showWindow) {
            environment_.showWindow();
        }
        finish();
        return;
    }
    setPhase(Phase::checking());
    if (userInitiated) {
        // Counted so that a background check failing meanwhile does not clear the Checking phase
        // that this user check shows; finishCheck decrements it.
        ++userChecksUnderWay_;
        if (environment_.showWindow) {
            environment_.showWindow();
        }
    }
    // The no-cache headers ask for a fresh feed; the request carries maxFeedBytes, which is 1 MiB
    // by default.
    platform::net::HttpRequest request{*feedURL_,
                                       {{"User-Agent", appName_ + "/" + currentVersion_},
                                        {"Cache-Control", "no-cache"},
                                        {"Pragma", "no-cache"}},
                                       environment_.limits.feed,
                                       environment_.limits.maxFeedBytes};
    // The http function and the request are copied into the task, so the background thread reads
    // no member of the updater.
    background([weak = weak_from_this(), http = environment_.http, request = std::move(request),
                userInitiated, done = std::move(done)]() mutable {
        std::string body;
        const auto result = http(request, [&](const std::uint8_t* data, std::size_t size) {
            body.append(reinterpret_cast<const char*>(data), size);
            return true;
        });
        std::optional<UpdateFeed> feed;
        // Only a 200 response is decoded; any other result leaves feed empty.
        if (result.kind == platform::net::HttpResult::Kind::response && result.status == 200) {
            feed = UpdateFeed::decode(body);
        }
        // Chosen here but used only when feed is empty: an oversized feed gets its own message,
        // and every other failure gets the generic one.
        const char* failure = result.kind == platform::net::HttpResult::Kind::tooLarge
                                  ? UpdateMessages::feedTooLarge
                                  : UpdateMessages::checkFailed;
        // If the updater was destroyed during the request, the result and done are both dropped.
        if (auto self = weak.lock()) {
            self->onMain([userInitiated, feed = std::move(feed), failure,
                          done = std::move(done)](Updater& updater) mutable {
                updater.finishCheck(userInitiated, std::move(feed), failure, std::move(done));
            });
        }
    });
}

void Updater::finishCheck(bool userInitiated, std::optional<UpdateFeed> feed, const char* failure,
                          Done done) {
    const auto finish = [&done] {
        if (done) {
            done();
        }
    };
    if (userInitiated) {
        // Balances the increment in check before the decisions below read the counter.
        --userChecksUnderWay_;
    }
    // An overlapping check never disturbs a download under way or an update waiting to install.
    const bool busy = phase_.is<Phase::Downloading>() || phase_.is<Phase::Ready>();
    if (!feed) {
        // A user's failed check shows the failure unless a download or a staged update owns the
        // phase.
        if (userInitiated && !busy) {
            setPhase(Phase::failed(failure));
        } else if (!userInitiated && phase_.is<Phase::Checking>() && userChecksUnderWay_ == 0) {
            // Failing in the background only ends the checking it shows: the answer to a user's
            // check that overlapped it stays on the window, or is still to come.
            setPhase(Phase::idle());
        }
        finish();
        return;
    }
    // lastChecked_ is published state, so observers are told first; it is stamped for every
    // decoded feed, even when busy.
    willChange();
    lastChecked_ = environment_.clock();
    if (busy) {
        finish();
        return;
    }
    // E.g. a feed at 1.10 over a current 1.9 goes on; a feed equal to the current version, or one
    // needing a newer system than systemVersion, counts as up to date.
    if (!UpdateLogic::isNewer(feed->version, currentVersion_) ||
        !UpdateLogic::systemSupports(feed->minimumSystemVersion, environment_.systemVersion)) {
        setPhase(Phase::upToDate());
        finish();
        return;
    }
    // An automatic download needs all four: the preference, an archive entry, a key to verify with
    // and a writable install location. Otherwise the update is only offered.
    if (automaticallyDownloads_ && feed->download && publicKey_ && canInstallInPlace()) {
        // done passes to download, which runs it when the download ends.
        download(*feed, std::move(done));
        return;
    }
    setPhase(Phase::available(*feed));
    // A background check opens the window once per version; a user's check already opened it in
    // check.
    if (!userInitiated && shouldAnnounce(*feed) && environment_.showWindow) {
        environment_.showWindow();
    }
    finish();
}

void Updater::download(const UpdateFeed& feed, Done done) {
    // One download at a time, and never over an update that is already staged.
    if (downloadInFlight_ || phase_.is<Phase::Ready>() || environment_.scheduler == nullptr) {
        if (done) {
            done();
        }
        return;
    }
    // Without a parsable archive URL or a key, the update is offered but not fetched.
    if (!feed.download || !platform::net::Url::parse(feed.download->url) || !publicKey_) {
        setPhase(Phase::available(feed));
        if (done) {
            done();
        }
        return;
    }
    // Set before any failDownload below, which clears it again.
    downloadInFlight_ = true;
    setPhase(Phase::downloading(feed, 0));
    const std::int64_t length = feed.download->length;
    // A negative length gives no usable size; archiveArrived later requires the exact length.
    if (length < 0) {
        failDownload(UpdateMessages::incomplete, std::move(done));
        return;
    }
    // maxArchiveBytes is 1 GiB by default.
    if (length > environment_.limits.maxArchiveBytes) {
        failDownload(UpdateMessages::tooLarge, std::move(done));
        return;
    }
    const std::weak_ptr<Updater> weak = weak_from_this();
    // Each progress report hops to the main loop and applies only while still Downloading, so a
    // late report cannot overwrite Failed or Ready.
    auto progress = [weak, feed](double fraction) {
        if (auto self = weak.lock()) {
            self->onMain([feed, fraction](Updater& updater) {
                if (updater.phase_.is<Phase::Downloading>()) {
                    updater.setPhase(Phase::downloading(feed, fraction));
                }
            });
        }
    };
    downloadStep(
        [environment = environment_, feed, progress = std::move(progress), done]() -> MainStep {
            auto data = fetch(environment, feed.download->url, feed.download->length, progress);
            return [feed, data = std::move(data), done](Updater& updater) mutable {
                updater.archiveArrived(feed, std::move(data), std::move(done));
            };
        },
        done);
}

// An UpdateError or any other std::exception from work becomes a failDownload step. So each step
// ends on the main loop one way or the other, as long as the updater still exists.
void Updater::downloadStep(std::function<MainStep()> work, Done done) {
    background([weak = weak_from_this(), work = std::move(work), done = std::move(done)] {
        MainStep next;
        try {
            next = work();
        } catch (const UpdateError& error) {
            next = [message = error.message, done](Updater& updater) { updater.failDownload(message, done); };
        } catch (const std::exception& error) {
            // Other exceptions keep their what() text after otherPrefix.
            next = [message = UpdateMessages::otherPrefix + std::string(error.what()),
                    done](Updater& updater) { updater.failDownload(message, done); };
        }
        if (auto self = weak.lock()) {
            self->onMain(std::move(next));
        }
    });
}

platform::net::Bytes Updater::fetch(const UpdaterEnvironment& environment, const std::string& url,
                                    std::int64_t expected, const std::function<void(double)>& progress) {
    // Clamping keeps bounded + 1024 from overflowing. E.g. expected 5,000,000 gives a cap of
    // 5,001,024 bytes and a reservation of 5,000,000, while any length above 64 MiB reserves only
    // 64 MiB.
    const std::int64_t bounded =
        std::clamp<std::int64_t>(expected, 0, std::numeric_limits<std::int64_t>::max() - 1024);
    const auto cap = static_cast<std::uint64_t>(bounded) + 1024;
    platform::net::Bytes data;
    data.reserve(static_cast<std::size_t>(std::min(bounded, maxReservation)));
    std::size_t lastReported = 0;
    // At least 1, so a zero length does not divide by zero; the fraction is held at 1.0 if more
    // arrives than was announced.
    const double whole = static_cast<double>(std::max<std::int64_t>(bounded, 1));
    auto limits = environment.limits.archive;
    // Extends the overall timeout by the time the announced length needs at the minimum speed: 10
    // MiB at 1024 B/s adds 10240 s.
    if (limits.minimumSpeed > 0) {
        limits.totalTimeout += static_cast<double>(bounded) / limits.minimumSpeed;
    }
    const auto result =
        environment.http({url, {}, limits, cap}, [&](const std::uint8_t* bytes, std::size_t size) {
            data.insert(data.end(), bytes, bytes + size);
            if (data.size() - lastReported > progressStep) {
                progress(std::min(1.0, static_cast<double>(data.size()) / whole));
                lastReported = data.size();
            }
            return true;
        });
    using Kind = platform::net::HttpResult::Kind;
    // Result kinds are mapped in this order: over the cap; a refused scheme or non-200 status;
    // then any other transport failure, with its error text.
    if (result.kind == Kind::tooLarge) {
        throw UpdateError(UpdateMessages::tooLarge);
    }
    if (result.kind == Kind::refusedScheme || (result.kind == Kind::response && result.status != 200)) {
        throw UpdateError(UpdateMessages::fileNotDownloaded);
    }
    if (result.kind != Kind::response) {
        throw UpdateError(UpdateMessages::otherPrefix + result.error);
    }
    // A final 1.0 makes the bar complete even when the last bytes fell within one progress step.
    progress(1.0);
    return data;
}

void Updater::archiveArrived(const UpdateFeed& feed, platform::net::Bytes data, Done done) {
    // The byte count must equal the announced length exactly; a body that is short, or longer
    // within fetch's 1024-byte slack, counts as incomplete.
    if (static_cast<std::int64_t>(data.size()) != feed.download->length) {
        failDownload(UpdateMessages::incomplete, std::move(done));
        return;
    }
    // The signature is checked over the same in-memory bytes that stage will unpack. publicKey_ is
    // set, because download refused to start without it.
    if (!UpdateLogic::verify(data, feed.download->edSignature, *publicKey_)) {
        failDownload(UpdateMessages::badSignature, std::move(done));
        return;
    }
    downloadStep(
        [root = stagingRoot(), feed, data = std::move(data), done]() -> MainStep {
            auto staged = stage(data, feed.version, root);
            return [feed, staged, done](Updater& updater) { updater.stagedArrived(feed, staged, done); };
        },
        done);
}

void Updater::stagedArrived(const UpdateFeed& feed, const std::filesystem::path& staged, Done done) {
    try {
        // Identity, version and seal are checked on the main thread before the phase turns Ready.
        validate(staged, feed.version, bundle_.identifier());
    } catch (const UpdateError& error) {
        failDownload(error.message, std::move(done));
        return;
    }
    stagedApp_ = staged;
    // Cleared only here on success or in failDownload, the two ends of every download.
    downloadInFlight_ = false;
    setPhase(Phase::ready(feed));
    // Uses the same per-version key as the Available announcement, so a version already announced
    // as available does not open the window again.
    if (shouldAnnounce(feed) && environment_.showWindow) {
        environment_.showWindow();
    }
    if (done) {
        done();
    }
}

void Updater::failDownload(const std::string& message, Done done) {
    downloadInFlight_ = false;
    setPhase(Phase::failed(message));
    if (done) {
        done();
    }
}

void Updater::installOnQuit() {
    // Installs only from Ready, with a staged path and a writable location; in any other state
    // quitting stays a plain quit.
    const auto* ready = phase_.as<Phase::Ready>();
    if (ready == nullptr || !stagedApp_ || !canInstallInPlace()) {
        return;
    }
    // The staged bundle sat on disk since it was checked: check it again before it replaces us.
    try {
        // A failed recheck skips the install silently, and the app quits unchanged.
        validate(*stagedApp_, ready->feed.version, bundle_.identifier());
    } catch (const UpdateError&) {
        return;
    }
    std::filesystem::path executable;
    const auto staged = platform::runtime::Bundle::open(*stagedApp_);
    if (const auto path = staged ? staged->executablePath() : bundle_.executablePath()) {
        // The executable's path relative to the bundle root, e.g. Contents/MacOS/App. It comes
        // from the staged bundle when that opens, else from the running one, and stays empty when
        // neither yields a path.
        executable = path->lexically_relative(staged ? staged->path() : bundle_.path());
    }
    // The script gets the pid, the staged and current bundle paths, the relaunch flag and the
    // relative executable path.
    environment_.startDetached("/bin/sh",
                               InstallerScript::arguments(environment_.processId, *stagedApp_, bundle_.path(),
                                                          relaunchAfterInstall_, executable));
}

void Updater::installAndRelaunch() {
    // Set before terminating, so the quit observer registered in start runs installOnQuit with
    // relaunch on.
    relaunchAfterInstall_ = true;
    if (environment_.terminateApp) {
        environment_.terminateApp();
    }
}

} // namespace ostrel
