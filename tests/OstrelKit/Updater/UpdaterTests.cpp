/*
 * Drives the updater through a harness that supplies a fake network, a manual scheduler, a
 * temporary bundle, and recorded window, terminate and process-start calls, then checks the phase
 * the updater reaches. Most tests build an updater with h.make(), start a check or the timer, and
 * call h.drain() so queued work finishes before the phase is read. Some tests instead take jobs
 * off h.backgroundQueue by hand, so that overlapping checks answer in a chosen order. Settings
 * that one updater writes land in the harness's defaults file, so a later h.make() reads them
 * back.
 */
#include "OstrelKit/Updater/InstallerScript.hpp"
#include "OstrelKit/Updater/UpdateError.hpp"
#include "UpdaterHarness.hpp"

#include <gtest/gtest.h>

using namespace ostrel;
using testing_support::appInfo;
using testing_support::UpdaterHarness;
using Phase = Updater::Phase;
namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so each test gets a fresh harness. Replies, clock and
// files never carry from one test to the next, but loops inside one test share them.
class UpdaterTest : public ::testing::Test {
protected:
    // Makes a new updater from the harness's current replies and settings and runs one check to
    // its final phase. Each call gets its own updater, while the harness's request log and
    // defaults keep growing across calls.
    std::shared_ptr<Updater> checkedOnce(bool userInitiated) {
        auto updater = h.make();
        updater->check(userInitiated);
        h.drain();
        return updater;
    }

    UpdaterHarness h;
};

} // namespace

// No OstrelUpdateFeedURL is set, so neither the timer (three 21600 s periods pass) nor a user
// check sends a request, shows a window or registers a quit handler, even though a key and a newer
// release are offered.
TEST_F(UpdaterTest, WithoutAFeedAddressNothingEverHappens) {
    auto info = appInfo("1.2");
    info["OstrelUpdatePublicKey"] = h.key.publicKeyBase64();
    h.setInstalledInfo(info);
    h.offer("1.4", h.release("1.4"));
    auto updater = h.make();
    updater->start();
    h.scheduler.advance(3 * 21600);
    updater->check(true);
    h.drain();
    EXPECT_EQ(updater->phase(), Phase::idle());
    EXPECT_TRUE(h.http.requests.empty());
    EXPECT_TRUE(h.willTerminate.empty());
    EXPECT_EQ(h.windowShown, 0);
}

TEST_F(UpdaterTest, ReadsItsConfigurationFromTheBundle) {
    // An address that does not parse and a missing key leave both optionals empty. With no version
    // or name keys, they come out as 1.0 and App, and automatic downloads default to on.
    h.setInstalledInfo(
        {{"OstrelUpdateFeedURL", "not a url"}, {"CFBundleIdentifier", "app.ostrel.corvelane"}});
    auto updater = h.make();
    EXPECT_FALSE(updater->feedURL().has_value());
    EXPECT_FALSE(updater->publicKey().has_value());
    EXPECT_EQ(updater->currentVersion(), "1.0");
    EXPECT_EQ(updater->appName(), "App");
    EXPECT_TRUE(updater->automaticallyDownloads());
}

TEST_F(UpdaterTest, ChecksEightSecondsAfterStartAndEverySixHours) {
    h.offer("1.2", h.release("1.2"));
    auto updater = h.make();
    updater->start();
    // Advancing 7.9 s and then 0.2 s brackets the 8 s delay: no request at 7.9 s, one request by
    // 8.1 s.
    h.scheduler.advance(7.9);
    h.drain();
    EXPECT_EQ(h.requestsFor(UpdaterHarness::feedURL), 0u);
    h.scheduler.advance(0.2);
    h.drain();
    EXPECT_EQ(h.requestsFor(UpdaterHarness::feedURL), 1u);
    EXPECT_EQ(updater->phase(), Phase::upToDate());
    // The clock now stands at 21599.9 s after start and 0.2 s more passes 21600. So the second
    // check is due 21600 s after start, not 21600 s after the first check at 8 s.
    h.scheduler.advance(21600 - 8.1 - 0.1);
    h.drain();
    EXPECT_EQ(h.requestsFor(UpdaterHarness::feedURL), 1u);
    h.scheduler.advance(0.2);
    h.drain();
    EXPECT_EQ(h.requestsFor(UpdaterHarness::feedURL), 2u);
    // start() registers exactly one will-terminate handler.
    EXPECT_EQ(h.willTerminate.size(), 1u);
}

TEST_F(UpdaterTest, AUserCheckShowsTheCheckingWindowBeforeTheRequestIsSent) {
    h.offer("1.2", h.release("1.2"));
    auto updater = h.make();
    // The phase and the window change right away, while the request waits in the background work
    // that drain() runs.
    updater->check(true);
    EXPECT_EQ(updater->phase(), Phase::checking());
    EXPECT_EQ(h.windowShown, 1);
    EXPECT_TRUE(h.http.requests.empty());
    h.drain();
    EXPECT_EQ(updater->phase(), Phase::upToDate());
    const auto& request = h.http.requests.at(0);
    // The feed request must carry this exact User-Agent header and a 20 s overall timeout.
    const auto agent = std::find_if(request.headers.begin(), request.headers.end(),
                                    [](const auto& header) { return header.first == "User-Agent"; });
    ASSERT_NE(agent, request.headers.end());
    EXPECT_EQ(agent->second, "Corvelane/1.2");
    EXPECT_EQ(request.limits.totalTimeout, 20);
}

TEST_F(UpdaterTest, WithoutARunnerTheCheckRunsOnAThreadOfItsOwnAndReportsOnTheMainLoop) {
    h.offer("1.2", h.release("1.2"));
    // With ownBackgroundThread, the updater runs the check on a thread it starts itself.
    // waitForPosted blocks until that thread posts its result, and the phase changes only when
    // runPending runs that post on this thread.
    h.ownBackgroundThread = true;
    auto updater = h.make();
    updater->check(true);
    h.scheduler.waitForPosted();
    EXPECT_EQ(updater->phase(), Phase::checking()); // nothing changes off the main loop
    h.scheduler.runPending();
    EXPECT_EQ(updater->phase(), Phase::upToDate());
    ASSERT_EQ(h.http.requestThreads.size(), 1u);
    EXPECT_NE(h.http.requestThreads.front(), std::this_thread::get_id());
}

TEST_F(UpdaterTest, AFailedCheckIsIdleInTheBackgroundAndAMessageForTheUser) {
    // A 4096-byte cap makes the 5000-character notes entry the one case reported as feedTooLarge;
    // the rest, 304 and 500 included, are checkFailed.
    h.limits.maxFeedBytes = 4096;
    const std::string goodFeed = R"({"version": "1.2", "url": "https://example.com"})";
    struct Failure {
        const char* label;
        testing_support::FakeHttp::Reply reply;
        const char* told;
    };
    const std::vector<Failure> failures = {
        {"304", {304, goodFeed}, UpdateMessages::checkFailed},
        {"500", {500, goodFeed}, UpdateMessages::checkFailed},
        {"missing url", {200, R"({"version": "1.4"})"}, UpdateMessages::checkFailed},
        {"not JSON", {200, "<html>"}, UpdateMessages::checkFailed},
        // The connection worked: the feed's size is what is told.
        {"over-long feed",
         {200, R"({"version": "1.2", "url": "u", "notes": ")" + std::string(5000, 'x') + "\"}"},
         UpdateMessages::feedTooLarge},
    };
    for (const auto& [label, reply, told] : failures) {
        for (const bool userInitiated : {false, true}) {
            h.http.replies[UpdaterHarness::feedURL] = {200, goodFeed};
            // A first good check sets lastChecked. The clock then moves an hour, so a failed check
            // that stamped the time would give a different value.
            auto updater = checkedOnce(false);
            const auto firstChecked = updater->lastChecked();
            ASSERT_TRUE(firstChecked.has_value());
            h.now += std::chrono::hours(1);
            h.http.replies[UpdaterHarness::feedURL] = reply;
            updater->check(userInitiated);
            h.drain();
            // A background failure drops quietly to idle, while a user check shows the message.
            // Either way, lastChecked keeps the time of the last good check.
            EXPECT_EQ(updater->phase(), userInitiated ? Phase::failed(told) : Phase::idle()) << label;
            EXPECT_EQ(updater->lastChecked(), firstChecked) << label;
        }
    }
    // Unreachable: the fake network has no answer at all.
    h.http.replies.clear();
    EXPECT_EQ(checkedOnce(true)->phase(), Phase::failed(UpdateMessages::checkFailed));
}

// The check the app makes by itself may overlap one the user started from the menu: whichever
// answer comes last, a failed one of its own never takes the user's answer off the window.
TEST_F(UpdaterTest, ABackgroundCheckThatFailsLeavesTheUsersCheckItOverlapsToAnswer) {
    h.limits.maxFeedBytes = 4096;
    // Every feed reply is over the 4096-byte cap, so both overlapping checks fail with
    // feedTooLarge.
    h.http.replies[UpdaterHarness::feedURL] = {200, std::string(5000, 'x')};
    for (const bool userAnsweredFirst : {true, false}) {
        auto updater = h.make();
        updater->check(false);
        updater->check(true);
        // Each check leaves one job in backgroundQueue. Running a job and then runPending delivers
        // that check's answer, so the two answers can be played in either order.
        ASSERT_EQ(h.backgroundQueue.size(), 2u);
        auto background = std::move(h.backgroundQueue.front());
        auto user = std::move(h.backgroundQueue.back());
        h.backgroundQueue.clear();
        for (auto* answer :
             userAnsweredFirst ? std::vector{&user, &background} : std::vector{&background, &user}) {
            (*answer)();
            h.scheduler.runPending();
        }
        // Whether the user's failure arrives first or last, the window keeps it. The background
        // check's own failure never replaces it with idle.
        EXPECT_EQ(updater->phase(), Phase::failed(UpdateMessages::feedTooLarge)) << userAnsweredFirst;
    }
    // A background check that starts after the user's answer is a check of its own.
    auto updater = checkedOnce(true);
    updater->check(false);
    h.drain();
    EXPECT_EQ(updater->phase(), Phase::idle());
}

TEST_F(UpdaterTest, SameVersionOrAnUnsupportedSystemIsUpToDate) {
    // An equal version, a lower one, and a release whose minimumSystemVersion the host does not
    // meet each end as upToDate, with lastChecked set to the harness clock.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"same version", R"({"version": "1.2", "url": "u"})"},
        {"older", R"({"version": "1.1.9", "url": "u"})"},
        {"needs a newer system", R"({"version": "1.4", "url": "u", "minimumSystemVersion": "14.5"})"},
    };
    for (const auto& [label, feed] : cases) {
        h.http.replies[UpdaterHarness::feedURL] = {200, feed};
        auto updater = checkedOnce(false);
        EXPECT_EQ(updater->phase(), Phase::upToDate()) << label;
        EXPECT_EQ(updater->lastChecked(), h.now) << label;
    }
}

TEST_F(UpdaterTest, WithAutomaticDownloadsOffAVersionIsAnnouncedOnceAndNotDownloaded) {
    // This first updater is destroyed at the end of the block after turning downloads off; the
    // next one reads the choice back from the defaults file.
    h.offer("1.4", h.release("1.4"));
    {
        auto updater = h.make();
        updater->setAutomaticallyDownloads(false);
    }
    // The choice outlives the process.
    auto updater = h.make();
    EXPECT_FALSE(updater->automaticallyDownloads());
    // The release is announced once: the window shows and OstrelAnnounced-1.4 is stored. A second
    // check keeps the Available phase without showing the window again, and no archive request is
    // ever sent.
    updater->check(false);
    h.drain();
    ASSERT_TRUE(updater->phase().is<Phase::Available>());
    EXPECT_EQ(updater->phase().as<Phase::Available>()->feed.version, "1.4");
    EXPECT_EQ(h.windowShown, 1);
    updater->check(false);
    h.drain();
    EXPECT_TRUE(updater->phase().is<Phase::Available>());
    EXPECT_EQ(h.windowShown, 1);
    EXPECT_EQ(h.requestsFor(UpdaterHarness::archiveURL), 0u);
    EXPECT_EQ(platform::runtime::UserDefaults(h.temp.path() / "config/defaults.json")
                  .boolean("OstrelAnnounced-1.4"),
              true);
}

TEST_F(UpdaterTest, AGoodUpdateDownloadsWithProgressAndBecomesReady) {
    // About 700 KiB of padding lets the download report at least two fractions strictly between 0
    // and 1.
    h.offer("1.4", h.release("1.4", {.padding = 700 * 1024}));
    auto updater = h.make();
    std::vector<Phase> seen;
    // Records every phase the updater passes through, so phases that do not last can be counted
    // after drain.
    updater->observe([&] { seen.push_back(updater->phase()); });
    updater->check(false);
    h.drain();

    const auto feed = *UpdateFeed::decode(h.http.replies.at(UpdaterHarness::feedURL).body);
    EXPECT_EQ(updater->phase(), Phase::ready(feed));
    EXPECT_EQ(updater->stagedApp(), h.stagingRoot() / "1.4/Corvelane.app");
    EXPECT_TRUE(platform::net::CodeSeal::verify(*updater->stagedApp()));
    EXPECT_EQ(h.windowShown, 1);
    // The downloaded archive file is gone once the app is staged under the staging root.
    EXPECT_FALSE(fs::exists(h.stagingRoot() / "update.zip"));

    const auto partial = std::count_if(seen.begin(), seen.end(), [](const Phase& phase) {
        const auto* downloading = phase.as<Phase::Downloading>();
        return downloading != nullptr && downloading->fraction > 0 && downloading->fraction < 1;
    });
    EXPECT_GE(partial, 2);
    // A Downloading phase at fraction 0 is published before any bytes arrive.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Phase::downloading(feed, 0)), seen.end());

    // Given up below 1 KiB/s, and 30 s after the announced length would take at that speed.
    const auto archiveRequest =
        std::find_if(h.http.requests.begin(), h.http.requests.end(),
                     [](const auto& request) { return request.url == UpdaterHarness::archiveURL; });
    ASSERT_NE(archiveRequest, h.http.requests.end());
    EXPECT_EQ(archiveRequest->limits.minimumSpeed, 1024);
    // For an announced length of 716800 bytes, for example, this gives 30 + 716800 / 1024 = 730 s.
    EXPECT_EQ(archiveRequest->limits.totalTimeout, 30 + static_cast<double>(feed.download->length) / 1024);
}

TEST_F(UpdaterTest, OverlappingChecksStartOneDownloadAndLeaveItAlone) {
    h.offer("1.4", h.release("1.4"));
    auto updater = h.make();
    // Two background checks are queued before either runs. The first runs alone, so the second
    // answers while its download is under way.
    updater->check(false);
    updater->check(false);
    ASSERT_EQ(h.backgroundQueue.size(), 2u);
    // The first feed arrives and starts the download.
    auto first = std::move(h.backgroundQueue.front());
    h.backgroundQueue.pop_front();
    first();
    h.scheduler.runPending();
    ASSERT_TRUE(updater->phase().is<Phase::Downloading>());
    // A download asked for meanwhile, and the second check (now failing), change nothing.
    updater->download(updater->phase().as<Phase::Downloading>()->feed);
    updater->check(true);
    EXPECT_EQ(h.windowShown, 0);
    h.http.replies[UpdaterHarness::feedURL].status = 500;
    auto second = std::move(h.backgroundQueue.front());
    h.backgroundQueue.pop_front();
    second();
    h.scheduler.runPending();
    EXPECT_TRUE(updater->phase().is<Phase::Downloading>());
    h.drain();
    EXPECT_TRUE(updater->phase().is<Phase::Ready>());
    EXPECT_EQ(h.requestsFor(UpdaterHarness::archiveURL), 1u);
    h.http.replies[UpdaterHarness::feedURL].status = 200;

    // Once ready, a user check only shows the window.
    const auto feedRequests = h.requestsFor(UpdaterHarness::feedURL);
    updater->check(true);
    h.drain();
    EXPECT_TRUE(updater->phase().is<Phase::Ready>());
    EXPECT_EQ(h.windowShown, 2);
    EXPECT_EQ(h.requestsFor(UpdaterHarness::feedURL), feedRequests);
}

TEST_F(UpdaterTest, DownloadsThatCannotStartStayAvailable) {
    auto updater = h.make();
    // A feed with no download given cannot start, and neither can one whose download URL does not
    // parse. Both leave the phase Available with that feed and send nothing.
    UpdateFeed feed{"1.4", "https://example.com", {}, {}, {}};
    updater->download(feed);
    EXPECT_EQ(updater->phase(), Phase::available(feed));
    feed.download = UpdateFeed::Download{"not a url", 10, "c2ln"};
    updater->download(feed);
    EXPECT_EQ(updater->phase(), Phase::available(feed));
    EXPECT_TRUE(h.http.requests.empty());
}

TEST_F(UpdaterTest, ALengthThatCannotBeTrueFailsBeforeAnythingIsFetched) {
    const auto archive = h.release("1.4");
    // Lengths are judged from the feed before any fetch. A negative one is incomplete, while both
    // 2^40 and the largest int64 are refused as tooLarge.
    const std::vector<std::tuple<const char*, std::int64_t, const char*>> cases = {
        {"negative", -1, UpdateMessages::incomplete},
        {"absurd", std::int64_t{1} << 40, UpdateMessages::tooLarge},
        {"largest integer", std::numeric_limits<std::int64_t>::max(), UpdateMessages::tooLarge},
    };
    for (const auto& [label, length, message] : cases) {
        h.http.replies[UpdaterHarness::feedURL] = {200, h.feedJSON("1.4", archive, length)};
        EXPECT_EQ(checkedOnce(true)->phase(), Phase::failed(message)) << label;
        EXPECT_EQ(h.requestsFor(UpdaterHarness::archiveURL), 0u) << label;
    }
}

TEST_F(UpdaterTest, AnEmptyArchiveOfLengthZeroGoesOnToTheSignatureCheck) {
    // A zero length with an empty body is not refused as incomplete. The archive reaches the
    // signature check, which fails because the signature covers a single 'x' byte.
    h.http.replies[UpdaterHarness::feedURL] = {200, h.feedJSON("1.4", {}, 0, h.key.signBase64({'x'}))};
    h.http.replies[UpdaterHarness::archiveURL] = {200, ""};
    EXPECT_EQ(checkedOnce(true)->phase(), Phase::failed(UpdateMessages::badSignature));
}

TEST_F(UpdaterTest, AStagedAppThatIsNotThisAppAtThisVersionIsRefused) {
    using Options = UpdaterHarness::ReleaseOptions;
    // Each case fails with its message, stages nothing, and creates no escaped folder;
    // installOnQuit then has nothing to start.
    const std::vector<std::tuple<const char*, std::string, platform::net::Bytes, const char*>> cases = {
        {"other identifier", "1.4", h.release("1.4", Options{.identifier = "app.other"}),
         UpdateMessages::wrongApp},
        {"other version", "1.4", h.release("1.5"), UpdateMessages::wrongApp},
        {"app in a subfolder", "1.4", h.release("1.4", Options{.folderInZip = "Release/Corvelane.app"}),
         UpdateMessages::noApp},
        {"changed after sealing", "1.4", h.release("1.4", Options{.changedAfterSealing = true}),
         UpdateMessages::damagedSeal},
        {"version with a separator", "1.4/../../../escaped", h.release("1.4/../../../escaped"),
         UpdateMessages::wrongApp},
        {"version with a control character", "1.4\x01", h.release("1.4"), UpdateMessages::wrongApp},
        {"not a zip", "1.4", platform::net::Bytes{'n', 'o', 'p', 'e'}, UpdateMessages::unpackFailed},
    };
    for (const auto& [label, version, archive, message] : cases) {
        h.http.replies[UpdaterHarness::feedURL] = {200, h.feedJSON(version, archive)};
        h.http.replies[UpdaterHarness::archiveURL] = {200, std::string(archive.begin(), archive.end())};
        auto updater = checkedOnce(false);
        EXPECT_EQ(updater->phase(), Phase::failed(message)) << label;
        EXPECT_FALSE(updater->stagedApp().has_value()) << label;
        // These are places a version holding ../ segments could reach outside the staging root.
        EXPECT_FALSE(fs::exists(h.temp.path() / "cache/escaped")) << label;
        EXPECT_FALSE(fs::exists(h.temp.path() / "escaped")) << label;
        updater->installOnQuit();
        EXPECT_TRUE(h.started.empty()) << label;
    }
}

// Calls stage directly. Empty, dot, dot-dot, a slash, an embedded NUL (the std::string keeps all
// five characters) and a trailing newline each throw wrongApp, and the staging root is never
// created.
TEST_F(UpdaterTest, StagingRefusesVersionsThatDoNotNameOneFolder) {
    const auto archive = h.release("1.4");
    for (const std::string& version :
         std::vector<std::string>{"", ".", "..", "a/b", std::string("1.4\0x", 5), "1.4\n"}) {
        try {
            Updater::stage(archive, version, h.stagingRoot());
            ADD_FAILURE() << "staged " << version;
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.message, UpdateMessages::wrongApp);
        }
    }
    EXPECT_FALSE(fs::exists(h.stagingRoot()));
}

TEST_F(UpdaterTest, AnAppThatCannotBeReplacedInPlaceNeverDownloadsByItself) {
    // A translocated app cannot be replaced in place, so a check only announces the release. A
    // path under /Volumes is refused as well, while one under Applications is accepted.
    h.moveInstalledApp(h.temp.path() / "private/AppTranslocation/X/Corvelane.app");
    h.offer("1.4", h.release("1.4"));
    auto updater = h.make();
    EXPECT_FALSE(updater->canInstallInPlace());
    updater->check(false);
    h.drain();
    EXPECT_TRUE(updater->phase().is<Phase::Available>());
    EXPECT_EQ(h.requestsFor(UpdaterHarness::archiveURL), 0u);
    EXPECT_FALSE(Updater::canInstallInPlace("/Volumes/Corvelane/Corvelane.app"));
    EXPECT_TRUE(Updater::canInstallInPlace(h.temp.path() / "Applications"));
}

// Running the handlers that start() registered, as a quit does, makes a Ready update start /bin/sh
// with InstallerScript's arguments and relaunch set to false.
TEST_F(UpdaterTest, QuittingWithAReadyUpdateStartsTheInstaller) {
    h.offer("1.4", h.release("1.4"));
    auto updater = h.make();
    updater->start();
    updater->check(false);
    h.drain();
    ASSERT_TRUE(updater->phase().is<Phase::Ready>());

    // A normal quit: no relaunch.
    for (const auto& handler : h.willTerminate) {
        handler();
    }
    ASSERT_EQ(h.started.size(), 1u);
    EXPECT_EQ(h.started[0].first, "/bin/sh");
    EXPECT_EQ(h.started[0].second, InstallerScript::arguments(777, *updater->stagedApp(), h.installedApp,
                                                              false, "Contents/MacOS/Corvelane"));

    // "Restart Now": the app is asked to quit, and the installer relaunches.
    updater->installAndRelaunch();
    EXPECT_EQ(h.terminateRequests, 1);
    ASSERT_EQ(h.started.size(), 2u);
    EXPECT_EQ(h.started[1].second.at(6), "1");
}

TEST_F(UpdaterTest, NothingIsInstalledWhenTheStagedAppChangedAfterValidation) {
    h.offer("1.4", h.release("1.4"));
    auto updater = h.make();
    updater->check(false);
    h.drain();
    ASSERT_TRUE(updater->phase().is<Phase::Ready>());
    // Appending to the staged executable after validation breaks its seal, so installOnQuit starts
    // no installer.
    std::ofstream(*updater->stagedApp() / "Contents/MacOS/Corvelane", std::ios::app) << "echo planted\n";
    updater->installOnQuit();
    EXPECT_TRUE(h.started.empty());
}
