// The updater against a real HTTP server on 127.0.0.1: every way a download can go wrong ends
// in its message with nothing staged and nothing handed to the installer.

#include "OstrelKit/Updater/UpdateError.hpp"
#include "Platform/Net/LoopbackServer.hpp"
#include "Platform/Runtime/Process.hpp"
#include "UpdaterHarness.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

using namespace ostrel;
using testing_support::appInfo;
using testing_support::LoopbackServer;
using testing_support::makeZip;
using testing_support::ZipEntry;
using Phase = Updater::Phase;
namespace fs = std::filesystem;

namespace {

// Turns archive bytes into a string body for the server.
std::string text(const platform::net::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Runs a real loopback server, with the harness on the real network and running background work
// inline; drain() is still needed to run tasks posted to the main loop.
class UpdaterLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.realNetwork = true;
        h.inlineBackground = true;
        h.limits.archive = {2, 1, 0};
        // The feed is capped at 64 KiB; the over-long feed case pads its notes to 100 KiB to
        // exceed this.
        h.limits.maxFeedBytes = 64 * 1024;
        auto& routes = server.routes();
        routes.Get("/feed.json", [this](const httplib::Request&, httplib::Response& response) {
            // Handlers run on server threads while serve() swaps the bodies, so both sides take
            // the lock.
            std::lock_guard lock(mutex);
            response.set_content(feedBody, "application/json");
        });
        routes.Get("/update.zip", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            response.set_content(archiveBody, "application/zip");
        });
        routes.Get("/missing.zip", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("gone", "text/plain");
        });
        routes.Get("/to-file.zip", [](const httplib::Request&, httplib::Response& response) {
            // Redirects to a file URL; the test expects this to end as fileNotDownloaded, with no
            // local file read.
            response.set_redirect("file:///etc/passwd");
        });
        routes.Get("/stall.zip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/zip", [this](std::size_t, httplib::DataSink&) {
                // Blocks until the server stops and then returns false, so not one byte is sent
                // and only a timeout can end the request.
                server.stallUntilStopped();
                return false;
            });
        });
        routes.Get("/trickle.zip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/zip", [this](std::size_t, httplib::DataSink& sink) {
                    // A byte every 20 ms: well above any stall rule, and never done.
                    return !server.pauseUnlessStopped(std::chrono::milliseconds(20)) && sink.write("x", 1);
                });
        });
        server.start();
    }
    // Stopping the server also releases any stalled or trickling provider still blocked in a
    // handler.
    void TearDown() override { server.stop(); }

    // Points the feed at this server's URL; a nullopt key leaves OstrelUpdatePublicKey out of the
    // plist altogether.
    void configureApp(std::optional<std::string> publicKey) {
        auto info = appInfo("1.2");
        info["OstrelUpdateFeedURL"] = server.url("/feed.json");
        if (publicKey) {
            info["OstrelUpdatePublicKey"] = *publicKey;
        }
        h.setInstalledInfo(info);
    }

    void serve(std::string feed, std::string archive) {
        std::lock_guard lock(mutex);
        feedBody = std::move(feed);
        archiveBody = std::move(archive);
    }

    // Checks that nothing is staged, that installOnQuit starts no installer, and that the
    // installed version is still 1.2.
    void expectNothingInstalled(Updater& updater, const std::string& label) {
        EXPECT_FALSE(updater.stagedApp().has_value()) << label;
        updater.installOnQuit();
        EXPECT_TRUE(h.started.empty()) << label;
        EXPECT_EQ(
            platform::runtime::Bundle::open(h.installedApp)->info().string("CFBundleShortVersionString"),
            "1.2")
            << label;
    }

    testing_support::UpdaterHarness h;
    LoopbackServer server;
    std::mutex mutex;
    std::string feedBody;
    std::string archiveBody;
};

} // namespace

TEST_F(UpdaterLoopbackTest, AGoodUpdateIsStagedSealedAndInstalledAtQuit) {
    // An app that has already quit, so the installer does not wait for it.
    h.processId = platform::runtime::runProcess("/bin/true", {}).pid;
    configureApp(h.key.publicKeyBase64());
    const auto archive = h.release("1.4", {.padding = 300 * 1024});
    // The download URL is this server's /update.zip, not the harness's archiveURL.
    serve(h.feedJSON("1.4", archive, std::nullopt, std::nullopt, server.url("/update.zip")), text(archive));
    auto updater = h.make();
    updater->check(true);
    h.drain();
    // On failure, prints the updater's Failed message so the cause is visible.
    ASSERT_TRUE(updater->phase().is<Phase::Ready>())
        << (updater->phase().is<Phase::Failed>() ? updater->phase().as<Phase::Failed>()->message : "");
    ASSERT_TRUE(updater->stagedApp().has_value());
    EXPECT_TRUE(platform::net::CodeSeal::verify(*updater->stagedApp()));
    EXPECT_EQ(
        platform::runtime::Bundle::open(*updater->stagedApp())->info().string("CFBundleShortVersionString"),
        "1.4");
    updater->installOnQuit();
    ASSERT_EQ(h.started.size(), 1u);

    // The installer as the app leaves it behind, under a umask that keeps everything private.
    auto [path, arguments] = h.started[0];
    // The outer shell gets the recorded path as $0, so exec "$0" "$@" runs the installer with its
    // own arguments after the umask is set.
    arguments.insert(arguments.begin(), {"-c", "umask 077; exec \"$0\" \"$@\"", path});
    platform::runtime::ProcessOptions options;
    options.timeout = 60;
    ASSERT_EQ(platform::runtime::runProcess("/bin/sh", arguments, options).exitStatus, 0);
    EXPECT_EQ(platform::runtime::Bundle::open(h.installedApp)->info().string("CFBundleShortVersionString"),
              "1.4");
    EXPECT_TRUE(platform::net::CodeSeal::verify(h.installedApp));
    // These modes ignore the 077 umask, so they hold only if the installed files end up at 0755
    // and 0644 whatever umask the installer runs under.
    const std::vector<std::pair<fs::path, unsigned>> modes = {
        {"", 0755},
        {"Contents", 0755},
        {"Contents/MacOS", 0755},
        {"Contents/MacOS/Corvelane", 0755},
        {"Contents/Info.plist", 0644},
        {"Contents/Resources/padding", 0644},
    };
    for (const auto& [inside, mode] : modes) {
        struct stat status {};
        ASSERT_EQ(::stat((h.installedApp / inside).c_str(), &status), 0) << inside;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ(status.st_mode & 07777, mode) << inside;
    }
}

TEST_F(UpdaterLoopbackTest, EveryBrokenDownloadEndsInItsMessage) {
    const auto archive = h.release("1.4");
    const auto key = h.key.publicKeyBase64();
    auto tampered = archive;
    // Flips one bit in the middle byte while the feed keeps the signature of the original bytes.
    tampered[tampered.size() / 2] ^= 0x20;
    auto shorter = archive;
    shorter.resize(archive.size() - 10);
    auto longer = archive;
    longer.resize(archive.size() + 10, 0);
    auto atBoundary = archive;
    // The feed announces the archive's real size; the rows expect up to 1024 extra bytes to end as
    // incomplete and 1025 or more as tooLarge.
    atBoundary.resize(archive.size() + 1024, 0);
    auto pastBoundary = archive;
    pastBoundary.resize(archive.size() + 1025, 0);
    // Only zips the entries; the signature comes from feedFor, so these archives pass the
    // signature check and can fail only at unpacking.
    auto signedZip = [&](const std::vector<ZipEntry>& entries) { return makeZip(entries); };
    const auto dotDot = signedZip({ZipEntry::file("Corvelane.app/../../../escaped", "x")});
    const auto absolute = signedZip({ZipEntry::file("/tmp/corvelane-escaped", "x")});
    const auto escapingLink = signedZip(
        {ZipEntry::link("Corvelane.app", "../../../.."), ZipEntry::file("Corvelane.app/escaped", "x")});

    struct Case {
        const char* label;
        std::optional<std::string> publicKey;
        std::string feed;
        platform::net::Bytes served;
        Phase expected;
    };
    // Announces the exact size of `signedBytes` and signs them with the harness key.
    const auto feedFor = [&](const platform::net::Bytes& signedBytes, const char* path = "/update.zip") {
        return h.feedJSON("1.4", signedBytes, static_cast<std::int64_t>(signedBytes.size()), std::nullopt,
                          server.url(path));
    };
    const auto failed = [](const char* message) { return Phase::failed(message); };
    nlohmann::json unsignedFeed = nlohmann::json::parse(feedFor(archive));
    // Without edSignature the download object no longer decodes, so the check fails before any
    // download.
    unsignedFeed["download"].erase("edSignature");
    nlohmann::json bigFeed = nlohmann::json::parse(feedFor(archive));
    bigFeed["notes"] = std::string(100 * 1024, 'n');

    // With no public key, the expected phase is Available with the decoded feed, and the download
    // is never started.
    const std::vector<Case> cases = {
        {"tampered archive", key, feedFor(archive), tampered, failed(UpdateMessages::badSignature)},
        {"short", key, feedFor(archive), shorter, failed(UpdateMessages::incomplete)},
        {"long", key, feedFor(archive), longer, failed(UpdateMessages::incomplete)},
        {"length + 1024", key, feedFor(archive), atBoundary, failed(UpdateMessages::incomplete)},
        {"length + 1025", key, feedFor(archive), pastBoundary, failed(UpdateMessages::tooLarge)},
        {"signature by another key", key,
         h.feedJSON("1.4", archive, std::nullopt, testing_support::TestKeyPair().signBase64(archive),
                    server.url("/update.zip")),
         archive, failed(UpdateMessages::badSignature)},
        {"empty signature", key, h.feedJSON("1.4", archive, std::nullopt, "", server.url("/update.zip")),
         archive, failed(UpdateMessages::badSignature)},
        {"no signature in the feed", key, unsignedFeed.dump(), archive, failed(UpdateMessages::checkFailed)},
        {"malformed public key", std::string("not-a-key"), feedFor(archive), archive,
         failed(UpdateMessages::badSignature)},
        {"public key of 16 bytes", std::string("AAAAAAAAAAAAAAAAAAAAAA=="), feedFor(archive), archive,
         failed(UpdateMessages::badSignature)},
        {"no public key: offered, never fetched", std::nullopt, feedFor(archive), archive,
         Phase::available(*UpdateFeed::decode(feedFor(archive)))},
        {"zip entry with ..", key, feedFor(dotDot), dotDot, failed(UpdateMessages::unpackFailed)},
        {"zip entry with an absolute path", key, feedFor(absolute), absolute,
         failed(UpdateMessages::unpackFailed)},
        {"zip with an escaping link", key, feedFor(escapingLink), escapingLink,
         failed(UpdateMessages::unpackFailed)},
        {"over-long feed", key, bigFeed.dump(), archive, failed(UpdateMessages::feedTooLarge)},
        {"404", key, feedFor(archive, "/missing.zip"), archive, failed(UpdateMessages::fileNotDownloaded)},
        {"redirect to file:", key, feedFor(archive, "/to-file.zip"), archive,
         failed(UpdateMessages::fileNotDownloaded)},
        {"stalled server", key, feedFor(archive, "/stall.zip"), archive,
         Phase::failed(std::string(UpdateMessages::otherPrefix) + "The request timed out.")},
    };
    // Every case reconfigures the same installed app and builds a new updater in the same
    // temporary folder, so leftovers from earlier cases are still on disk when the later checks
    // run.
    for (const auto& c : cases) {
        configureApp(c.publicKey);
        serve(c.feed, text(c.served));
        auto updater = h.make();
        updater->check(true);
        h.drain();
        EXPECT_EQ(updater->phase(), c.expected)
            << c.label << ": "
            << (updater->phase().is<Phase::Failed>() ? updater->phase().as<Phase::Failed>()->message : "");
        expectNothingInstalled(*updater, c.label);
        // These paths are where the absolute entry, a ".." entry and a link pointing upward would
        // land if unpacking followed them.
        EXPECT_FALSE(fs::exists("/tmp/corvelane-escaped")) << c.label;
        EXPECT_FALSE(fs::exists(h.temp.path() / "cache/escaped")) << c.label;
        EXPECT_FALSE(fs::exists(h.temp.path() / "escaped")) << c.label;
    }
}

TEST_F(UpdaterLoopbackTest, ATricklingServerIsGivenUpAtTheTotalLimit) {
    // Half a second in all (the announced length adds next to nothing at this speed); the stall
    // rule alone would wait 30 s and never trip, as the server keeps sending.
    h.limits.archive = {2, 30, 0.5, 1e9};
    configureApp(h.key.publicKeyBase64());
    const auto archive = h.release("1.4");
    serve(h.feedJSON("1.4", archive, std::nullopt, std::nullopt, server.url("/trickle.zip")), text(archive));
    auto updater = h.make();
    updater->check(true);
    h.drain();
    EXPECT_EQ(updater->phase(),
              Phase::failed(std::string(UpdateMessages::otherPrefix) + "The request timed out."));
    // The timed-out trickle must leave nothing staged and start no installer.
    expectNothingInstalled(*updater, "trickle");
}
