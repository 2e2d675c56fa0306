/*
 * Tests the kit's one-time start, its brand colours, its app-name fallback, the "Check for
 * Updates…" command and the window host that shows windows by id. The fixture writes a bundle with
 * an Info.plist into a temp folder. It configures the kit with a manual scheduler, an HTTP stub
 * whose feed always names version 1.2, and counters for feed requests and quit-observer
 * registrations. FakeFactory records each window request and content, then hands back FakeWindows
 * whose visibility and front count the tests read. SetUp and TearDown reset both singletons so no
 * test sees another's state.
 */
#include "OstrelKit/Ostrel/Ostrel.hpp"
#include "OstrelKit/Ostrel/OstrelCommands.hpp"
#include "OstrelKit/Ostrel/WindowHost.hpp"
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"

#include <fstream>
#include <gtest/gtest.h>

using namespace ostrel;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// bringToFront both shows the window and counts the call; close only hides it, so a closed window
// keeps its front count.
class FakeWindow : public HostedWindow {
public:
    bool isVisible() const override { return visible; }
    void bringToFront() override {
        visible = true;
        ++fronted;
    }
    void close() override { visible = false; }
    bool visible = false;
    int fronted = 0;
};

// The three vectors grow together, one entry per makeWindow call, so index i in each refers to the
// same request.
class FakeFactory : public WindowFactory {
public:
    std::shared_ptr<HostedWindow> makeWindow(const WindowRequest& window, std::any content) override {
        windows.push_back(window);
        contents.push_back(std::move(content));
        made.push_back(std::make_shared<FakeWindow>());
        return made.back();
    }
    std::vector<WindowRequest> windows;
    std::vector<std::any> contents;
    std::vector<std::shared_ptr<FakeWindow>> made;
};

class OstrelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ostrel::resetForTesting();
        // This reset also drops any factory, so the factory must be set after it, never before.
        WindowHost::resetForTesting();
        WindowHost::setFactory(factory);
    }
    void TearDown() override {
        Ostrel::resetForTesting();
        WindowHost::resetForTesting();
    }

    // Configures the kit with an app that has a feed; every feed request answers "up to date".
    void configure(bool withName = true) {
        const fs::path app = temp.path() / "Corvelane.app";
        fs::create_directories(app / "Contents");
        std::ofstream(app / "Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist><dict>"
            << (withName ? "<key>CFBundleName</key><string>Corvelane</string>" : "")
            << "<key>CFBundleShortVersionString</key><string>1.2</string>"
               "<key>OstrelUpdateFeedURL</key><string>https://updates.example/feed.json</string>"
               "</dict></plist>";
        UpdaterEnvironment environment;
        environment.scheduler = &scheduler;
        environment.cacheHome = temp.path() / "cache";
        // Background work runs inline, so it is finished when the call returns; only work posted
        // to the scheduler waits for advance or runPending.
        environment.runInBackground = [](std::function<void()> work) { work(); };
        environment.http = [this](const platform::net::HttpRequest&, const platform::net::BodySink& sink) {
            ++feedRequests;
            // The feed's 1.2 matches CFBundleShortVersionString above, so any check this stub
            // answers ends up to date.
            const std::string body = R"({"version": "1.2", "url": "https://example.com"})";
            sink(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
            return platform::net::HttpResult{platform::net::HttpResult::Kind::response, 200, {}};
        };
        // Only the registration is counted; the callback is dropped and never run.
        environment.observeWillTerminate = [this](std::function<void()>) { ++quitObservers; };
        Ostrel::configure(*platform::runtime::Bundle::open(app), environment);
    }

    TempFolder temp;
    platform::runtime::ManualScheduler scheduler;
    std::shared_ptr<FakeFactory> factory = std::make_shared<FakeFactory>();
    int feedRequests = 0;
    int quitObservers = 0;
};

const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};

} // namespace

TEST_F(OstrelTest, BrandColoursFollowTheFirstStart) {
    // No colours gives two accent colours, one colour is doubled, and three or more are kept as
    // given.
    const std::vector<std::pair<std::vector<Color>, std::vector<Color>>> cases = {
        {{}, {Color::accent(), Color::accent()}},
        {{red}, {red, red}},
        {{red, green, blue}, {red, green, blue}},
    };
    for (const auto& [given, expected] : cases) {
        // Reset inside the loop because a second start on the same kit changes nothing.
        Ostrel::resetForTesting();
        configure();
        Ostrel::start(given);
        EXPECT_EQ(Ostrel::brand(), expected);
    }
}

TEST_F(OstrelTest, ASecondStartChangesNothing) {
    configure();
    Ostrel::start({red, green});
    Ostrel::start({blue});
    EXPECT_EQ(Ostrel::brand(), (std::vector<Color>{red, green}));
    // One feed request and one quit observer after two starts and time passing show that the
    // second start set up nothing more.
    scheduler.advance(8.5);
    EXPECT_EQ(feedRequests, 1);
    EXPECT_EQ(quitObservers, 1);
    EXPECT_EQ(Ostrel::updater()->phase(), Updater::Phase::upToDate());
}

TEST_F(OstrelTest, TheAppNameFallsBackToApp) {
    configure(false);
    EXPECT_EQ(Ostrel::appName(), "App");
    Ostrel::resetForTesting();
    configure(true);
    EXPECT_EQ(Ostrel::appName(), "Corvelane");
}

TEST_F(OstrelTest, CheckForUpdatesOpensTheUpdateWindowForTheSharedUpdater) {
    configure();
    const auto group = OstrelCommands{}.body();
    EXPECT_EQ(group.placement, CommandPlacement::afterAppInfo);
    ASSERT_EQ(group.items.size(), 1u);
    EXPECT_EQ(group.items[0].title, "Check for Updates\u2026");
    // The phase reads checking right after the action, so the check's result reaches the updater
    // only through the scheduler's pending work, which runPending runs.
    group.items[0].action();

    ASSERT_EQ(factory->windows.size(), 1u);
    EXPECT_EQ(factory->windows[0].title, "Software Update");
    EXPECT_EQ(factory->windows[0].width, 420);
    // The content holds the updater weakly; lock yields the same shared updater the kit owns.
    EXPECT_EQ(std::any_cast<UpdateWindowContent>(factory->contents[0]).updater.lock(), Ostrel::updater());
    EXPECT_EQ(WindowHost::windows().count("update"), 1u);
    EXPECT_EQ(Ostrel::updater()->phase(), Updater::Phase::checking());
    scheduler.runPending();
    EXPECT_EQ(Ostrel::updater()->phase(), Updater::Phase::upToDate());
}

TEST_F(OstrelTest, WindowHostFrontsAnOpenWindowAndRebuildsAClosedOne) {
    int built = 0;
    const auto content = [&built] {
        ++built;
        return std::any(built);
    };
    // The first show builds content once, makes a window and fronts it. The second show, with the
    // window still visible, only fronts it again and ignores the new title and size, hence fronted
    // is 2 and built is 1.
    WindowHost::show("update", "Software Update", {420, 999}, content);
    WindowHost::show("update", "Other", {100, 1}, content);
    ASSERT_EQ(factory->made.size(), 1u);
    EXPECT_EQ(factory->made[0]->fronted, 2);
    EXPECT_EQ(built, 1);

    WindowHost::close("update");
    // Closing an id that was never shown does nothing.
    WindowHost::close("never-shown");
    EXPECT_FALSE(factory->made[0]->visible);
    // The closed window is no longer visible, so this show builds new content and a second window,
    // which replaces the first under the same id.
    WindowHost::show("update", "Software Update", {420, 0}, content);
    ASSERT_EQ(factory->made.size(), 2u);
    EXPECT_EQ(WindowHost::windows().at("update"), factory->made[1]);
    EXPECT_EQ(built, 2);
}

TEST_F(OstrelTest, WithoutAWindowFactoryNothingIsShown) {
    // This reset drops the factory installed in SetUp.
    WindowHost::resetForTesting();
    WindowHost::show("update", "Software Update", {420, 0}, [] { return std::any(); });
    EXPECT_TRUE(WindowHost::windows().empty());
}
