/*
 * Tests how AppDelegate picks a launch mode from the environment and what it then asks of the
 * platform. FakePlatform records each platform request as a string in `calls` and scripts the
 * answers: whether another copy runs, a data-folder lock failure, and the outcome of each
 * forwarded link. Launch puts a LiveRig's store, that platform and a delegate together, installs
 * the environment for its lifetime and clears it when destroyed. The order a test needs is:
 * construct a Launch, queue links with handleURL, then call run(). Each test then compares the
 * recorded calls, the rig's service calls, the store's state and the saved run-sheet file.
 */
#include "Corvelane/CorvelaneApp/AppDelegate.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Store/StoreFixture.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace corvelane {
namespace {

using Calls = std::vector<std::string>;
using testkit::LiveRig;

// Notes what the launch sequence asks of the process; the store is a live one over the demo Mac.
class FakePlatform : public LaunchPlatform {
public:
    // The store is shared with Launch, which inspects the same object the delegate drives.
    explicit FakePlatform(std::shared_ptr<StageStore> store) : store_(std::move(store)) {}

    // The ordered record the tests compare whole, so any added or reordered platform request
    // changes every expected list.
    Calls calls;
    // Returned by anotherCopyRuns; the default none lets the launch go on to the live path.
    OtherCopy otherCopy = OtherCopy::none;
    // When set, anotherCopyRuns records its call first and then throws this text, so the log shows
    // "anotherCopyRuns" before the error line.
    std::optional<std::string> dataFolderError;
    // What becomes of each link handed to the running copy: taken unless named here.
    std::map<std::string, CueClient::Outcome> handedOver;
    // Captured by routeSignals so a test can fire the handler as if a signal had arrived.
    std::function<void()> signalHandler;
    // terminate calls back through this pointer, so it must be set before the delegate can ask to
    // terminate; Launch::run sets it.
    AppDelegate* delegate = nullptr;
    // Counts calls to store(); the duplicate and failure tests expect zero.
    int storeAsked = 0;

    void becomeAccessory() override { calls.push_back("becomeAccessory"); }
    void runSelfTest(const std::string& dir) override { calls.push_back("runSelfTest(" + dir + ")"); }
    void startKit() override { calls.push_back("startKit"); }
    void runSnapshots(const std::string& dir) override { calls.push_back("runSnapshots(" + dir + ")"); }
    // The flag is ignored; the answer comes only from dataFolderError and otherCopy.
    OtherCopy anotherCopyRuns(bool) override {
        calls.push_back("anotherCopyRuns");
        if (dataFolderError) {
            throw std::runtime_error(*dataFolderError);
        }
        return otherCopy;
    }
    CueClient::Outcome forwardToRunningCopy(const std::string& url) override {
        calls.push_back("forward(" + url + ")");
        const auto found = handedOver.find(url);
        return found == handedOver.end() ? CueClient::Outcome::taken : found->second;
    }
    void printError(const std::string& sentence) override { calls.push_back("error: " + sentence); }
    // Records the request, then delivers the quit the way a real process would, by calling
    // willTerminate on the delegate.
    void terminate() override {
        calls.push_back("terminate");
        delegate->willTerminate();
    }
    // Each request is counted before the shared store is returned.
    StageStore& store() override {
        ++storeAsked;
        return *store_;
    }
    // Only records and keeps the handler; nothing is wired to real signals.
    void routeSignals(std::function<void()> handler) override {
        calls.push_back("routeSignals");
        signalHandler = std::move(handler);
    }
    void startListening() override { calls.push_back("startListening"); }
    // Only records the status and returns, so the test keeps running and can read everything
    // requested before the exit.
    void exit(int status) override { calls.push_back("exit(" + std::to_string(status) + ")"); }

private:
    std::shared_ptr<StageStore> store_;
};

// A launch in an environment of its own, over a live store whose files lie in the rig's folder;
// `before` runs on the rig before that store reads them.
struct Launch {
    // Members are built in declaration order: rig first, then store via prepared, then platform
    // and delegate, so reordering the fields would hand prepared an unbuilt rig. The environment
    // override is installed only after all of them exist.
    explicit Launch(Harness::Environment environment, const std::function<void(LiveRig&)>& before = {})
        : store(prepared(rig, before)) {
        Harness::overrideEnvForTesting(std::move(environment));
    }
    // Resetting to nullopt keeps one case's environment from leaking into the next Launch.
    ~Launch() { Harness::overrideEnvForTesting(std::nullopt); }

    // The hook runs before the store is made, so files it writes are the ones the new store reads.
    // The rig's recorded service calls are cleared so tests see only what the launch itself did.
    static std::shared_ptr<StageStore> prepared(LiveRig& rig, const std::function<void(LiveRig&)>& before) {
        if (before) {
            before(rig);
        }
        rig.services->calls.clear();
        return rig.make();
    }

    LiveRig rig;
    std::shared_ptr<StageStore> store;
    FakePlatform platform{store};
    AppDelegate delegate{platform};

    // The back-pointer is set first because a launch can terminate within didFinishLaunching, as
    // the duplicate case does.
    void run() {
        platform.delegate = &delegate;
        delegate.didFinishLaunching();
    }
    // Live mode is the only one expected to install the status item, exactly once.
    bool wentLive() const { return rig.services->count("installStatusItem") == 1; }
};

// Each environment is checked in order. A marker counts even with an empty value, and the
// self-test marker wins over a snapshot directory set beside it. Names are case-sensitive, so a
// lower-case key falls through to the live sequence.
TEST(LaunchModes, TheFirstModeThatAppliesDecides) {
    struct Case {
        Harness::Environment environment;
        LaunchMode mode;
        Calls calls;
    };
    // Every other-test-run case stops right after starting the kit.
    const Calls otherTestRun{"startKit"};
    const std::vector<Case> cases = {
        {{{"CORVELANE_SELFTEST", ""}}, LaunchMode::selfTest, {"becomeAccessory", "runSelfTest()"}},
        {{{"CORVELANE_SELFTEST", "/tmp/st"}, {"CORVELANE_SNAPSHOT_DIR", "/tmp/snap"}},
         LaunchMode::selfTest,
         {"becomeAccessory", "runSelfTest(/tmp/st)"}},
        {{{"CORVELANE_SNAPSHOT_DIR", "/tmp/snap"}},
         LaunchMode::snapshots,
         {"startKit", "runSnapshots(/tmp/snap)"}},
        {{{"CORVELANE_DEMO_DIR", "/tmp/demo"}}, LaunchMode::otherTestRun, otherTestRun},
        {{{"CORVELANE_SNAPSHOT_STAY", "1"}}, LaunchMode::otherTestRun, otherTestRun},
        {{{"XCTestConfigurationFilePath", ""}}, LaunchMode::otherTestRun, otherTestRun},
        {{{"CORVELANE_MY_UITEST", "x"}}, LaunchMode::otherTestRun, otherTestRun},
        {{{"CORVELANE_FLOWTEST", "ctest"}}, LaunchMode::otherTestRun, otherTestRun},
        {{{"HOME", "/home/someone"}, {"corvelane_selftest", "lower case is no marker"}},
         LaunchMode::live,
         {"startKit", "anotherCopyRuns", "becomeAccessory", "routeSignals", "startListening"}},
    };
    for (const auto& c : cases) {
        Launch launch(c.environment);
        launch.run();
        // Printing the case's last expected call identifies which row failed.
        EXPECT_EQ(launch.delegate.mode(), c.mode) << c.calls.back();
        EXPECT_EQ(launch.platform.calls, c.calls);
        // Live mode is also the only one expected to install the status item, checked through the
        // rig's services.
        EXPECT_EQ(launch.wentLive(), c.mode == LaunchMode::live);
    }
}

// A UI-test run ignores links queued before launch and those arriving after it, so the phase stays
// dark. Quitting skips the store's shutdown, so a switch turned on stays on, and the platform sees
// nothing beyond startKit.
TEST(LaunchModes, InATestRunQuittingSkipsShutdownAndLinksAreDropped) {
    Launch launch(Harness::Environment{{"CORVELANE_UITEST_RUN", "1"}});
    launch.delegate.handleURL("corvelane://start");
    launch.run();
    launch.delegate.handleURL("corvelane://start");
    EXPECT_TRUE(launch.store->phase().isDark());

    launch.store->setSwitch(SwitchKind::hideDock, true);
    launch.delegate.willTerminate();
    EXPECT_TRUE(launch.store->board().isOn(SwitchKind::hideDock)); // no shutdown
    EXPECT_EQ(launch.platform.calls, (Calls{"startKit"}));
}

TEST(LaunchModes, ASecondCopyHandsItsLinksOnAndQuitsWithoutTouchingTheFiles) {
    // The hook saves a history through a separate store, so runsheets.json exists with a write
    // time to compare later.
    Launch launch(Harness::Environment{}, [](LiveRig& rig) {
        auto running = rig.make(); // the copy that runs, with a history saved
        running->startLive();
        running->startShow("Started from the menu", false);
        running->stopShow();
    });
    launch.platform.otherCopy = LaunchPlatform::OtherCopy::reachable;
    // The write time taken before launch must still match at the end, proving the second copy
    // never rewrote the file.
    const auto saved = std::filesystem::last_write_time(launch.rig.file("runsheets.json"));

    // The links are queued before launch; the malformed one is dropped rather than forwarded, and
    // the two valid ones keep their order.
    launch.delegate.handleURL("corvelane://start");
    launch.delegate.handleURL("not a link");
    launch.delegate.handleURL("corvelane://switch/darkMode/on");
    launch.run();
    EXPECT_EQ(launch.delegate.mode(), LaunchMode::duplicate);
    EXPECT_EQ(launch.platform.calls, (Calls{"startKit", "anotherCopyRuns", "forward(corvelane://start)",
                                            "forward(corvelane://switch/darkMode/on)", "terminate"}));
    EXPECT_FALSE(launch.wentLive());
    // Zero store requests also means willTerminate, reached through terminate, left the store
    // alone.
    EXPECT_EQ(launch.platform.storeAsked, 0); // not even at quit: the journal is the running copy's
    EXPECT_TRUE(launch.rig.services->calls.empty());
    EXPECT_EQ(std::filesystem::last_write_time(launch.rig.file("runsheets.json")), saved);
}

// The rows cover each way a launch can fail to reach or become the single copy. Every row must
// print one error, exit with status 1, never go live and never ask for the store.
TEST(LaunchModes, ACopyThatCannotHandOverSaysWhyAndEndsWithOne) {
    using OtherCopy = LaunchPlatform::OtherCopy;
    // Used when no links were queued; with links queued, the unreachable case prints a different
    // sentence.
    const std::string running = "error: Corvelane is already running for this user.";
    const std::string unlockable =
        "Corvelane cannot lock its data folder, so it does not run (Permission denied).";
    const std::vector<std::string> links = {"corvelane://start", "corvelane://stop"};
    struct Case {
        const char* name;
        OtherCopy other;
        std::vector<std::string> links;
        std::optional<std::string> dataFolderError;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"live out of reach",
         OtherCopy::unreachable,
         {},
         std::nullopt,
         {"startKit", "anotherCopyRuns", running, "exit(1)"}},
        {"live out of reach, with links",
         OtherCopy::unreachable,
         links,
         std::nullopt,
         {"startKit", "anotherCopyRuns",
          "error: Corvelane is running in another session, so the link cannot reach it.", "exit(1)"}},
        {"a link does not get there",
         OtherCopy::reachable,
         {"corvelane://start", "corvelane://stop", "corvelane://extend"},
         std::nullopt,
         {"startKit", "anotherCopyRuns", "forward(corvelane://start)", "forward(corvelane://stop)",
          "error: Corvelane: the link did not get through to the running app.", "exit(1)"}},
        {"the running copy does not answer in time",
         OtherCopy::reachable,
         {"corvelane://toggle", "corvelane://extend"},
         std::nullopt,
         {"startKit", "anotherCopyRuns", "forward(corvelane://toggle)",
          "error: Corvelane: the running app did not answer the link within 30 s.", "exit(1)"}},
        {"the data folder cannot be locked",
         OtherCopy::none,
         links,
         unlockable,
         {"startKit", "anotherCopyRuns", "error: " + unlockable, "exit(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch(Harness::Environment{});
        launch.platform.otherCopy = c.other;
        launch.platform.dataFolderError = c.dataFolderError;
        // The same outcome map serves every row; only rows that forward stop or toggle ever reach
        // a failing entry.
        launch.platform.handedOver = {{"corvelane://stop", CueClient::Outcome::notRunning},
                                      {"corvelane://toggle", CueClient::Outcome::timedOut}};
        for (const auto& link : c.links) {
            launch.delegate.handleURL(link);
        }
        launch.run();
        EXPECT_EQ(launch.platform.calls, c.calls);
        EXPECT_FALSE(launch.wentLive());
        EXPECT_EQ(launch.platform.storeAsked, 0);
    }
}

TEST(LaunchModes, LinksThatCameBeforeLaunchWaitForTheRecoveryAndKeepTheirOrder) {
    // The hook leaves a live session with hideDock on and no shutdown, so the launched store must
    // recover it.
    Launch launch(Harness::Environment{}, [](LiveRig& rig) {
        auto crashed = rig.make();
        crashed->startLive();
        crashed->setSwitch(SwitchKind::hideDock, true);
        rig.mac->processDied(); // and no shutdown
    });
    bool recoveredFirst = false;
    // The hook samples, at the moment the screen saver's link acts, whether recovery has already
    // run.
    launch.rig.services->onCall = [&](const std::string& call) {
        if (call == "closeDropdown") { // the screen saver's link
            recoveredFirst = launch.store->recovered().has_value();
        }
    };
    // The darkMode on and off pair checks order: applied in the order queued, the later off wins.
    launch.delegate.handleURL("corvelane://switch/darkMode/on");
    launch.delegate.handleURL("corvelane://switch/screenSaver");
    launch.delegate.handleURL("corvelane://switch/darkMode/off");
    launch.delegate.handleURL("corvelane://switch/hideDock/on");

    launch.run();
    EXPECT_TRUE(recoveredFirst);
    EXPECT_EQ(launch.rig.mac->screenSaverStarts(), 1);
    EXPECT_FALSE(launch.store->board().isOn(SwitchKind::darkMode));
    EXPECT_TRUE(launch.store->board().isOn(SwitchKind::hideDock));
    ASSERT_TRUE(launch.store->recovered());
    // The recovered record holds one strike from the crash.
    EXPECT_EQ(launch.store->recovered()->strike.size(), 1u);

    // Once live, a link acts at once.
    launch.delegate.handleURL("corvelane://switch/hideDock/off");
    // The link took effect without a run or any other step in between.
    EXPECT_FALSE(launch.store->board().isOn(SwitchKind::hideDock));
}

// Firing the captured handler must shut the store down and exit with status 0 exactly once.
// Afterwards the phase is dark, switches are off, and a single run sheet is saved with reason
// quit.
TEST(LaunchModes, ASignalShutsTheLiveStoreDownOnceAndExitsWithZero) {
    Launch launch(Harness::Environment{});
    launch.run();
    launch.store->setSwitch(SwitchKind::hideDock, true);
    launch.store->startShow("Started from the menu", false);
    ASSERT_TRUE(launch.platform.signalHandler);

    launch.platform.signalHandler();
    EXPECT_EQ(launch.platform.calls.back(), "exit(0)");
    EXPECT_EQ(std::count(launch.platform.calls.begin(), launch.platform.calls.end(), "exit(0)"), 1);
    EXPECT_TRUE(launch.store->phase().isDark());
    EXPECT_FALSE(launch.store->board().isOn(SwitchKind::hideDock));
    // The run sheet is read back from disk, so this checks what shutdown actually wrote.
    const auto sheets = RunSheetFile::load(launch.rig.file("runsheets.json"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets.front().reason, EndReason::quit);
}

// The same shutdown happens when the platform reports termination. Closing the last window must
// not end the app.
TEST(LaunchModes, QuittingALiveAppShutsTheStoreDown) {
    Launch launch(Harness::Environment{});
    launch.run();
    launch.store->startShow("Started from the menu", false);
    launch.delegate.willTerminate();
    EXPECT_TRUE(launch.store->phase().isDark());
    EXPECT_EQ(RunSheetFile::load(launch.rig.file("runsheets.json")).front().reason, EndReason::quit);
    EXPECT_FALSE(launch.delegate.shouldTerminateAfterLastWindowClosed());
}

} // namespace
} // namespace corvelane
