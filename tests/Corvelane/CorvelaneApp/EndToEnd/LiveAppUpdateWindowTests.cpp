// A maker's build of the app (its Info.plist names a feed served on 127.0.0.1): the user starts a
// check from the app menu's "Check for Updates…", and the update window that opens moves when it
// is dragged by its background with corvelane-host; a drag that starts on its button goes to the
// button, which closes the window only when released on it. A feed too large is called so.
// Each test lets the check the app makes by itself 8 s after launch reach the feed first: started
// later, on a slow machine, it would land in the middle of the test.
#include "LiveAppRig.hpp"
#include "Platform/Net/LoopbackServer.hpp"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr std::int64_t floatingLevel = 3;
constexpr double updateWindowWidth = 420;

// A press at `from`, a move to `from` + (dx, dy) and the release there.
void drag(LiveAppRig& rig, base::Point from, int dx, int dy) {
    const auto x = static_cast<int>(from.x), y = static_cast<int>(from.y);
    rig.host({"drag", std::to_string(x), std::to_string(y), std::to_string(x + dx), std::to_string(y + dy)});
}

bool clickOnElement(LiveAppRig& rig, const std::string& role, const std::string& label) {
    const auto frame = rig.waitForElement(role, label);
    if (frame) {
        rig.clickOn(*frame);
    }
    return frame.has_value();
}

// Launches a maker's build checking `feedURL` and, once `appHasChecked` says the app's own check
// reached the feed, starts a check as the user does, from the app menu: whether the menu item was
// there to click.
bool checkFromTheAppMenu(LiveAppRig& rig, const std::string& feedURL,
                         const std::function<bool()>& appHasChecked) {
    rig.installMakersBuild(feedURL);
    rig.launch();
    if (!rig.waitUntilLive(rig.pid()) || !LiveAppRig::waitUntil(appHasChecked, 60)) {
        return false;
    }
    // A click on the glyph brings the app forward (its dropdown opens); the app menu is then the
    // menu bar's first.
    const auto glyph = rig.statusItemFrame();
    if (!glyph) {
        return false;
    }
    rig.clickOn(*glyph);
    return clickOnElement(rig, "menubaritem", "Corvelane") &&
           clickOnElement(rig, "menuitem", "Check for Updates\u2026");
}

TEST(LiveAppUpdateWindow, TheWindowOfACheckTheUserStartsMovesByItsBackground) {
    // The feed offers nothing newer: the check the app makes by itself opens no window, so the one
    // that shows is the user's.
    testing_support::LoopbackServer server;
    std::atomic<int> feedRequests = 0;
    server.routes().Get("/feed.json", [&](const httplib::Request&, httplib::Response& response) {
        ++feedRequests;
        response.set_content(R"({"version": "0.1", "url": "https://example.com/corvelane"})",
                             "application/json");
    });
    server.start();

    LiveAppRig rig;
    ASSERT_TRUE(checkFromTheAppMenu(rig, server.url("/feed.json"), [&] { return feedRequests > 0; }))
        << rig.output();
    ASSERT_TRUE(rig.waitForElement("text", "You\u2019re up to date"));
    const auto opened = rig.ourWindow(floatingLevel, updateWindowWidth);
    ASSERT_TRUE(opened);

    // Dragged by the padding beside its icon, then by its headline, it follows the pointer.
    drag(rig, {opened->minX() + 12, opened->minY() + 50}, 60, 40);
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] { return rig.ourWindow(floatingLevel, updateWindowWidth) == opened->offsetBy(60, 40); },
        LiveAppRig::settleTime))
        << "the window stays where it opened";
    const auto headline = rig.element("text", "You\u2019re up to date");
    ASSERT_TRUE(headline);
    drag(rig, headline->center(), -100, -20);
    const base::Rect moved = opened->offsetBy(-40, 20);
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] { return rig.ourWindow(floatingLevel, updateWindowWidth) == moved; }, LiveAppRig::settleTime));
    rig.screenshot("live-update-window-moved-by-its-background.png");

    // From its button: released away from it, nothing moves and the window stays; released on it,
    // the button closes the window.
    const auto ok = rig.element("button", "OK");
    ASSERT_TRUE(ok);
    drag(rig, ok->center(), 200, 0);
    EXPECT_EQ(rig.ourWindow(floatingLevel, updateWindowWidth), moved);
    drag(rig, ok->center(), 2, 1);
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return !rig.ourWindow(floatingLevel, updateWindowWidth).has_value(); },
                              LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A feed over the updater's limit, served whole by a server that works: the window says the feed
// is too large, not that the connection failed. The app's own check is answered only once the
// user's has been, so the two overlap and their answers come back in either order: the failure of
// the app's own never takes the user's answer off the window.
TEST(LiveAppUpdateWindow, AFeedTooLargeIsCalledSo) {
    testing_support::LoopbackServer server;
    const std::string notes(2'000'000, 'n');
    std::mutex mutex;
    std::condition_variable answered;
    int requests = 0;
    bool userAnswered = false;
    server.routes().Get("/feed.json", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        const int number = ++requests;
        if (number == 1) {
            answered.wait_for(lock, std::chrono::seconds(60), [&] { return userAnswered; });
        }
        response.set_content(R"({"version": "9.0", "url": "https://example.com/corvelane", "notes": ")" +
                                 notes + "\"}",
                             "application/json");
        if (number == 2) {
            userAnswered = true;
            answered.notify_all();
        }
    });
    server.start();

    LiveAppRig rig;
    ASSERT_TRUE(checkFromTheAppMenu(rig, server.url("/feed.json"), [&] {
        const std::lock_guard lock(mutex);
        return requests > 0;
    })) << rig.output();
    EXPECT_TRUE(
        rig.waitForElement("text", "Couldn\u2019t check for updates because the update feed is too large."));
    EXPECT_FALSE(rig.element(
        "text", "Couldn\u2019t check for updates. Check your internet connection and try again."));
    rig.screenshot("live-update-window-feed-too-large.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A feed whose notes are 60,000 words in one paragraph, for a version of 3,000 characters: the
// window opens whole on the screen with the notes laid out at its width, the wheel over them brings
// their end above the buttons, and both buttons lie inside the window.
TEST(LiveAppUpdateWindow, NotesOfSixtyThousandWordsWrapAndScrollAboveButtonsInTheWindow) {
    testing_support::LoopbackServer server;
    const std::vector<std::string> words{"curtains", "rehearsal", "the"};
    std::string notes;
    for (int i = 0; i < 60000; ++i) {
        notes += words[i % 3] + " ";
    }
    notes.back() = '.';
    const std::string version = "1." + std::string(2998, '7');
    // The app's own check finds nothing newer and opens no window: the notes are laid out once, in
    // the window the user's check opens.
    std::atomic<int> feedRequests = 0;
    server.routes().Get("/feed.json", [&](const httplib::Request&, httplib::Response& response) {
        const auto feed = ++feedRequests == 1
                              ? nlohmann::json{{"version", "0.1"}, {"url", "https://example.com/corvelane"}}
                              : nlohmann::json{{"version", version},
                                               {"url", "https://example.com/corvelane"},
                                               {"notes", notes}};
        response.set_content(feed.dump(), "application/json");
    });
    server.start();

    LiveAppRig rig;
    ASSERT_TRUE(checkFromTheAppMenu(rig, server.url("/feed.json"), [&] { return feedRequests > 0; }))
        << rig.output();

    // The notes, and where each button is, as assistive software reads them.
    const auto look = [&] {
        std::map<std::string, base::Rect> found;
        for (const auto& element : rig.elements()) {
            if (element.role == "text" && element.label == notes) {
                found["notes"] = element.frame;
            } else if (element.role == "button") {
                found[element.label] = element.frame;
            }
        }
        return found;
    };
    std::optional<base::Rect> window;
    std::map<std::string, base::Rect> seen;
    const auto inside = [&](const std::string& button) {
        const auto frame = seen.find(button);
        return frame != seen.end() && frame->second.minX() >= window->minX() &&
               frame->second.maxX() <= window->maxX() && frame->second.minY() >= window->minY() &&
               frame->second.maxY() <= window->maxY();
    };
    // The window takes the height of what it shows on the turn after it shows it.
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            window = rig.ourWindow(floatingLevel, updateWindowWidth);
            seen = look();
            return window && seen.count("notes") && inside("Later") && inside("Open Download Page");
        },
        LiveAppRig::settleTime))
        << "the buttons lie outside the window";
    const base::Rect screen = rig.state().displays.front().frame;
    EXPECT_GE(window->minY(), 24);
    EXPECT_LE(window->maxY(), screen.maxY());
    EXPECT_GT(seen["notes"].width(), 300);

    const base::Point overNotes{window->midX(), seen["notes"].minY() + 40};
    rig.host({"scroll", std::to_string(static_cast<int>(overNotes.x)),
              std::to_string(static_cast<int>(overNotes.y)), "100000000"});
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            seen = look();
            return seen.count("notes") && seen["notes"].maxY() <= seen["Later"].minY();
        },
        LiveAppRig::settleTime));
    EXPECT_GT(seen["notes"].maxY(), window->minY() + 100);
    rig.screenshot("live-update-window-long-notes.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
