/*
 * Shared support for the updater tests: it builds sealed app bundles and zipped releases in
 * temporary folders, answers HTTP from a canned table, and wires an Updater to a manual scheduler
 * and to recorders in place of windows, quitting and detached processes. A test sets the harness's
 * public fields and then calls make(). The process id and limits are copied at that moment, while
 * the clock and the inline-background flag are read each time they are used. drain() then runs
 * posted work until none is left. FakeHttp records every request and its thread, so tests can
 * count fetches per URL.
 */
#pragma once

// An updater over a temporary app, a manual main loop, a queue for its background work and
// recorders for every outside effect (window, quit, installer start).

#include "OstrelKit/Updater/Updater.hpp"
#include "Platform/Net/CodeSeal.hpp"
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Net/TestKeys.hpp"
#include "Platform/Net/ZipFixture.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"

#include <deque>
#include <fstream>
#include <map>
#include <thread>

namespace testing_support {

namespace fs = std::filesystem;

inline void writeInfoPlist(const fs::path& app, const std::map<std::string, std::string>& values) {
    fs::create_directories(app / "Contents");
    // Overwrites any existing Info.plist and writes only string entries, in the map's sorted key
    // order.
    std::ofstream out(app / "Contents/Info.plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : values) {
        out << "<key>" << key << "</key><string>" << value << "</string>\n";
    }
    out << "</dict></plist>\n";
}

inline std::map<std::string, std::string> appInfo(const std::string& version,
                                                  const std::string& identifier = "app.ostrel.corvelane") {
    return {{"CFBundleIdentifier", identifier},
            {"CFBundleName", "Corvelane"},
            {"CFBundleExecutable", "Corvelane"},
            {"CFBundleShortVersionString", version}};
}

// A sealed bundle folder with an executable that says its version, and `padding` bytes of
// poorly compressible resource data.
inline void makeApp(const fs::path& app, const std::map<std::string, std::string>& info,
                    std::size_t padding = 0) {
    writeInfoPlist(app, info);
    fs::create_directories(app / "Contents/MacOS");
    fs::create_directories(app / "Contents/Resources");
    // With no version key, the executable echoes an empty line.
    const auto version =
        info.count("CFBundleShortVersionString") ? info.at("CFBundleShortVersionString") : "";
    std::ofstream(app / "Contents/MacOS/Corvelane") << "#!/bin/sh\necho " << version << "\n";
    fs::permissions(app / "Contents/MacOS/Corvelane", fs::perms::owner_all);
    // The generator starts from a fixed seed, so two padded bundles of the same size get identical
    // bytes and release archives are reproducible.
    if (padding > 0) {
        std::string bytes(padding, '\0');
        std::uint32_t state = 12345;
        for (auto& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            // Each byte is the top eight bits of the current state.
            byte = static_cast<char>(state >> 24);
        }
        std::ofstream(app / "Contents/Resources/padding", std::ios::binary) << bytes;
    }
    // Sealing comes last, so any write after it, such as release()'s changedAfterSealing append,
    // leaves the bundle differing from its seal.
    platform::net::CodeSeal::write(app);
}

// Answers requests from a table of canned replies, in 64 KiB pieces like a network would.
struct FakeHttp {
    struct Reply {
        // Only 200 delivers a body; any other status is returned as a bodiless response.
        long status = 200;
        std::string body;
    };
    // Keyed by the exact request URL, with no prefix or query matching.
    std::map<std::string, Reply> replies;
    std::vector<platform::net::HttpRequest> requests;
    // Filled in step with `requests`, so entry i is the thread that made request i.
    std::vector<std::thread::id> requestThreads;

    // An unknown URL fails as a connection error. A 200 body larger than a nonzero maxBodyBytes
    // returns tooLarge before any byte is sent. Otherwise the body goes to the sink in 65536-byte
    // pieces, for example 150000 bytes as 65536, 65536 and 18928. A sink returning false ends the
    // transfer as stopped.
    platform::net::HttpResult operator()(const platform::net::HttpRequest& request,
                                         const platform::net::BodySink& sink) {
        requests.push_back(request);
        requestThreads.push_back(std::this_thread::get_id());
        const auto found = replies.find(request.url);
        if (found == replies.end()) {
            return {platform::net::HttpResult::Kind::failed, 0, "Could not connect to the server."};
        }
        const auto& [status, body] = found->second;
        if (status == 200) {
            if (request.maxBodyBytes > 0 && body.size() > request.maxBodyBytes) {
                return {platform::net::HttpResult::Kind::tooLarge, 200, {}};
            }
            for (std::size_t at = 0; at < body.size(); at += 65536) {
                const auto piece = std::min<std::size_t>(65536, body.size() - at);
                if (!sink(reinterpret_cast<const std::uint8_t*>(body.data() + at), piece)) {
                    return {platform::net::HttpResult::Kind::stopped, 200, {}};
                }
            }
        }
        // A non-200 status such as 404 comes back as a real response, not as a connection failure.
        return {platform::net::HttpResult::Kind::response, status, {}};
    }
};

class UpdaterHarness {
public:
    static constexpr const char* feedURL = "https://updates.example/feed.json";
    static constexpr const char* archiveURL = "https://updates.example/Corvelane.zip";

    UpdaterHarness() {
        installedApp = temp.path() / "Applications/Corvelane.app";
        auto info = appInfo("1.2");
        info["OstrelUpdateFeedURL"] = feedURL;
        info["OstrelUpdatePublicKey"] = key.publicKeyBase64();
        // The installed app names the fake feed URL and this harness's public key, so the updater
        // accepts archives signed by `key`.
        makeApp(installedApp, info);
    }

    // Replaces the installed app's Info.plist values (the seal of the installed app is not checked).
    void setInstalledInfo(const std::map<std::string, std::string>& info) {
        writeInfoPlist(installedApp, info);
    }

    // Each call builds a new Updater over a fresh environment; the defaults file and the cache
    // live in the same temporary folder, so they carry over between updaters made by one harness.
    std::shared_ptr<ostrel::Updater> make() {
        ostrel::UpdaterEnvironment environment;
        environment.scheduler = &scheduler;
        environment.defaults =
            std::make_shared<platform::runtime::UserDefaults>(temp.path() / "config/defaults.json");
        environment.cacheHome = temp.path() / "cache";
        environment.clock = [this] { return now; };
        // With realNetwork the http hook is left unset, so requests do not pass through FakeHttp.
        if (!realNetwork) {
            environment.http = [this](const auto& request, const auto& sink) { return http(request, sink); };
        }
        // With ownBackgroundThread the runner is left unset; otherwise work runs at once when
        // inlineBackground is set, or waits in backgroundQueue for drain().
        if (!ownBackgroundThread) {
            environment.runInBackground = [this](std::function<void()> work) {
                if (inlineBackground) {
                    work();
                } else {
                    backgroundQueue.push_back(std::move(work));
                }
            };
        }
        // Records the path and arguments and returns a fixed DetachedStart without running
        // anything; tests run the recorded installer themselves.
        environment.startDetached = [this](const std::string& path,
                                           const std::vector<std::string>& arguments) {
            started.emplace_back(path, arguments);
            return platform::runtime::DetachedStart{4242, 0};
        };
        environment.observeWillTerminate = [this](std::function<void()> handler) {
            willTerminate.push_back(std::move(handler));
        };
        // Counts the request and calls every registered will-terminate handler synchronously, in
        // registration order.
        environment.terminateApp = [this] {
            ++terminateRequests;
            for (const auto& handler : willTerminate) {
                handler();
            }
        };
        environment.showWindow = [this] { ++windowShown; };
        environment.processId = processId;
        environment.limits = limits;
        // The installed app must open as a bundle, since the result is dereferenced directly.
        return ostrel::Updater::make(*platform::runtime::Bundle::open(installedApp), std::move(environment));
    }

    // Runs queued background work and posted main-loop tasks until nothing is left.
    void drain() {
        // Pending tasks run first; after each background job, the tasks it posted run before the
        // next job, and jobs queued during the drain are picked up by the same loop.
        scheduler.runPending();
        while (!backgroundQueue.empty()) {
            auto work = std::move(backgroundQueue.front());
            backgroundQueue.pop_front();
            work();
            scheduler.runPending();
        }
    }

    struct ReleaseOptions {
        std::string identifier = "app.ostrel.corvelane";
        std::string folderInZip = "Corvelane.app";
        std::size_t padding = 0;
        // Appends a line to the executable after sealing, so the shipped bundle no longer matches
        // its seal.
        bool changedAfterSealing = false;
    };

    // A zip holding a sealed Corvelane.app at `version`.
    platform::net::Bytes release(const std::string& version) { return release(version, ReleaseOptions{}); }
    // Builds the bundle in its own temporary folder, which is gone once the zip bytes are
    // returned; folderInZip lets a test ship the bundle under another top-level name.
    platform::net::Bytes release(const std::string& version, const ReleaseOptions& options) {
        TempFolder build;
        const auto app = build.path() / "Corvelane.app";
        makeApp(app, appInfo(version, options.identifier), options.padding);
        if (options.changedAfterSealing) {
            std::ofstream(app / "Contents/MacOS/Corvelane", std::ios::app) << "echo changed\n";
        }
        return makeZip(entriesOf(app, options.folderInZip));
    }

    // Moves the installed app (for example to a place it cannot be replaced from).
    void moveInstalledApp(const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::rename(installedApp, to);
        // Later calls to make() open the bundle at its new location.
        installedApp = to;
    }

    // The cache home, then the bundle identifier, then OstrelUpdate, for example
    // <temp>/cache/app.ostrel.corvelane/OstrelUpdate.
    fs::path stagingRoot() const { return temp.path() / "cache/app.ostrel.corvelane/OstrelUpdate"; }

    // Announces the archive's real size and signs it with `key` unless a length or signature is
    // given, which lets a test announce a wrong length or ship a bad signature.
    std::string feedJSON(const std::string& version, const platform::net::Bytes& archive,
                         std::optional<std::int64_t> length = std::nullopt,
                         std::optional<std::string> signature = std::nullopt,
                         const std::string& url = archiveURL) const {
        nlohmann::json feed = {{"version", version}, {"url", "https://example.com/corvelane"}};
        feed["download"] = {{"url", url},
                            {"length", length.value_or(static_cast<std::int64_t>(archive.size()))},
                            {"edSignature", signature.value_or(key.signBase64(archive))}};
        return feed.dump();
    }

    // Serves `archive` under a feed for `version` through the fake network.
    void offer(const std::string& version, const platform::net::Bytes& archive) {
        // The feed and the archive are served under the two fixed URLs, replacing any earlier
        // replies.
        http.replies[feedURL] = {200, feedJSON(version, archive)};
        http.replies[archiveURL] = {200, std::string(archive.begin(), archive.end())};
    }

    std::size_t requestsFor(const std::string& url) const {
        return static_cast<std::size_t>(
            std::count_if(http.requests.begin(), http.requests.end(),
                          [&](const auto& request) { return request.url == url; }));
    }

    TempFolder temp;
    TestKeyPair key;
    fs::path installedApp;
    platform::runtime::ManualScheduler scheduler;
    FakeHttp http;
    // Read only in make(), so it must be set before the updater is built.
    bool realNetwork = false;
    bool inlineBackground = false;
    // No runner is handed in: the updater starts background threads of its own.
    bool ownBackgroundThread = false;
    std::deque<std::function<void()>> backgroundQueue;
    // Each installer start as its path and its argument list, in call order.
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    std::vector<std::function<void()>> willTerminate;
    int windowShown = 0;
    int terminateRequests = 0;
    // The app's process id as the installer is told it.
    pid_t processId = 777;
    // A fixed instant that tests can move to control the updater's idea of the current time.
    base::TimePoint now = base::fromUnixSeconds(1'800'000'000);
    ostrel::UpdateLimits limits;
};

} // namespace testing_support
