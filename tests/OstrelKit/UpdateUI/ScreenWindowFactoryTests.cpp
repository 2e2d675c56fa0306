#include "OstrelKit/Ostrel/Ostrel.hpp"
#include "OstrelKit/UpdateUI/ScreenWindowFactory.hpp"
#include "OstrelKit/Updater/UpdaterHarness.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/ScreenFixture.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace screentest;
using ostrel::WindowHost;
using platform::ui::TestDriver;
using testing_support::UpdaterHarness;

struct UpdateWindowRig : ScreenFixture {
    UpdaterHarness harness;
    std::shared_ptr<ostrel::Updater> updater = harness.make();

    explicit UpdateWindowRig(HostState state = twoAppDesk()) : ScreenFixture(std::move(state)) {
        WindowHost::resetForTesting();
        WindowHost::setFactory(std::make_shared<ostrel::ScreenWindowFactory>(server, harness.scheduler));
    }
    ~UpdateWindowRig() { WindowHost::resetForTesting(); }

    void show() {
        WindowHost::show(ostrel::updateWindowID, "Software Update", {420, 0},
                         [this] { return std::any(ostrel::UpdateWindowContent{updater}); });
    }
    // A feed for `version` with these notes and no download.
    void offerNotes(const std::string& version, const std::string& notes) {
        harness.http.replies[UpdaterHarness::feedURL] = {
            200,
            nlohmann::json{{"version", version}, {"url", "https://example.com/corvelane"}, {"notes", notes}}
                .dump()};
    }
    // The update window is the key window once shown.
    Window& window() { return *server.keyWindow(); }
    TestDriver driver() { return TestDriver(*window().contentHost()); }
};

TEST(ScreenWindowFactory, TheUpdateWindowFloatsCentredAndFollowsTheUpdater) {
    UpdateWindowRig rig;
    rig.show();
    ASSERT_EQ(WindowHost::windows().count(ostrel::updateWindowID), 1u);
    ASSERT_TRUE(rig.server.keyWindow());
    EXPECT_EQ(rig.window().level(), WindowLevel::floating);
    EXPECT_TRUE(rig.driver().find("Checking for updates…"));
    const auto shown = rig.server.keyWindow();
    const Rect checking = shown->displayFrame();
    // 420 wide, centred on the 1440 × 900 display, as tall as its content.
    EXPECT_EQ(checking.width(), 420);
    EXPECT_DOUBLE_EQ(checking.midX(), 720);
    EXPECT_DOUBLE_EQ(checking.midY(), 450);
    EXPECT_DOUBLE_EQ(shown->contentHost()->update().height, checking.height());

    // An update is found and downloaded: the window shows it ready and grows for the notes, its top
    // edge kept.
    rig.harness.offer("1.4", rig.harness.release("1.4"));
    rig.updater->check(true);
    rig.harness.drain();
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("Restart Now")) << driver.dump();
    const Rect available = shown->displayFrame();
    EXPECT_GT(available.height(), checking.height());
    EXPECT_DOUBLE_EQ(available.minY(), checking.minY());

    // For people to look at: the window on the desk, its content under the hidden title bar.
    const std::filesystem::path gallery = SCREEN_GALLERY_DIR;
    std::filesystem::create_directories(gallery);
    Compositor compositor(rig.server);
    EXPECT_TRUE(platform::media::writePNG(compositor.render(rig.server.screens().front(), {.scale = 1}),
                                          gallery / "update-window.png"));

    // "Later" closes it; the next show builds a fresh window that shows the current phase.
    ASSERT_TRUE(driver.click("Later"));
    EXPECT_FALSE(shown->isVisible());
    rig.show();
    EXPECT_TRUE(WindowHost::windows().at(ostrel::updateWindowID)->isVisible());
    EXPECT_TRUE(rig.driver().find("Restart Now"));
}

// The update window moves by dragging anywhere on its background; a drag that starts on its button
// goes to the button: released off it, nothing happens; released on it, the button is pressed.
TEST(ScreenWindowFactory, TheUpdateWindowMovesByItsBackgroundAndItsButtonKeepsItsPresses) {
    UpdateWindowRig rig;
    rig.show();
    auto& events = rig.server.events();
    const auto shown = rig.server.keyWindow();
    // A press at `from` (the displays' space), a move by (dx, dy) and the release there.
    const auto drag = [&](Point from, double dx, double dy) {
        events.mouseDown(from, MouseButton::left);
        events.mouseMoved({from.x + dx, from.y + dy});
        events.mouseUp({from.x + dx, from.y + dy}, MouseButton::left);
    };
    const auto onScreen = [&](const std::string& label) {
        const auto found = rig.driver().find(label);
        EXPECT_TRUE(found) << label;
        const Rect frame = shown->displayFrame();
        return found ? Point{frame.minX() + found->frame.midX(), frame.minY() + found->frame.midY()}
                     : Point{};
    };

    // From the headline, then from the padding below the button.
    const Rect opened = shown->displayFrame();
    drag(onScreen("Checking for updates…"), 60, 40);
    EXPECT_EQ(shown->displayFrame(), opened.offsetBy(60, 40));
    drag({opened.minX() + 60 + 70, opened.maxY() + 40 - 6}, -100, -20);
    const Rect moved = opened.offsetBy(-40, 20);
    EXPECT_EQ(shown->displayFrame(), moved);

    drag(onScreen("OK"), 200, 0);
    EXPECT_EQ(shown->displayFrame(), moved);
    EXPECT_TRUE(shown->isVisible());
    drag(onScreen("OK"), 2, 1);
    EXPECT_EQ(shown->displayFrame(), moved);
    EXPECT_FALSE(shown->isVisible());
}

bool within(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// A check the user starts opens the window small and centred; long notes then make it grow past
// the screen's foot. It moves up, is cut to the screen between the menu bar and the Dock, and its
// notes scroll above buttons that stay on the screen.
TEST(ScreenWindowFactory, LongNotesScrollInAWindowKeptOnTheScreen) {
    struct Case {
        double width, height;
        int lines;
    };
    for (const Case c : {Case{1280, 720, 40}, Case{2560, 1440, 120}}) {
        const std::string screen = std::to_string(int(c.width)) + " × " + std::to_string(int(c.height));
        HostState desk = twoAppDesk();
        desk.displays.front().frame = Rect(0, 0, c.width, c.height);
        UpdateWindowRig rig(desk);
        std::string notes = "What is new:";
        for (int line = 1; line <= c.lines; ++line) {
            notes += "\n• Change number " + std::to_string(line) + " to the way shows start and end";
        }
        rig.offerNotes("1.4", notes);
        rig.show();
        rig.updater->check(true);
        rig.harness.drain();
        auto driver = rig.driver();
        ASSERT_TRUE(driver.find("Open Download Page")) << screen << driver.dump();

        const Rect window = rig.window().displayFrame();
        const Rect visible(0, 24, c.width, c.height - 24 - 64); // below the menu bar, above the Dock
        EXPECT_EQ(window, Rect(window.minX(), 24, 420, visible.height())) << screen;
        const auto notesText = driver.find(notes);
        ASSERT_TRUE(notesText) << screen;
        for (const char* button : {"Later", "Open Download Page"}) {
            const auto found = driver.find(button);
            ASSERT_TRUE(found) << screen << button;
            EXPECT_TRUE(within(visible, found->frame.offsetBy(window.minX(), window.minY())))
                << screen << button;
            EXPECT_GT(notesText->frame.maxY(), found->frame.minY())
                << screen << ": the notes run on below " << button;
        }
        // The wheel over the notes brings their last line up above the buttons.
        const Point overNotes{210, notesText->frame.minY() + 40};
        ASSERT_TRUE(rig.window().contentHost()->scroll(overNotes, 0, 100000)) << screen;
        auto scrolled = rig.driver();
        EXPECT_LE(scrolled.find(notes)->frame.maxY(), scrolled.find("Later")->frame.minY()) << screen;
        EXPECT_EQ(rig.window().displayFrame(), window) << screen;

        if (c.height == 720) {
            // For people to look at, in light and dark.
            const std::filesystem::path gallery = SCREEN_GALLERY_DIR;
            std::filesystem::create_directories(gallery);
            Compositor compositor(rig.server);
            rig.window().contentHost()->scroll(overNotes, 0, -100000);
            EXPECT_TRUE(
                platform::media::writePNG(compositor.render(rig.server.screens().front(), {.scale = 1}),
                                          gallery / "update-window-long-notes-1280x720-light.png"));
            rig.host->change([](HostState& state) {
                state.setPreference(platform::host::globalDomain, "AppleInterfaceStyle",
                                    nlohmann::json("Dark"));
            });
            EXPECT_TRUE(
                platform::media::writePNG(compositor.render(rig.server.screens().front(), {.scale = 1}),
                                          gallery / "update-window-long-notes-1280x720-dark.png"));
        }
    }
}

// `words` words of plain prose in one paragraph, or as many as fit in `bytes`.
std::string paragraph(std::size_t words, std::size_t bytes = std::string::npos) {
    const std::vector<std::string> vocabulary{"curtains",  "backdrop", "spotlight", "quietly", "microphone",
                                              "rehearsal", "the",      "audience",  "sees",    "calmer"};
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        const std::string& word = vocabulary[(i * 7 + i / 10) % vocabulary.size()];
        if (text.size() + word.size() + 1 > bytes) {
            break;
        }
        text += (text.empty() ? "" : " ") + word;
    }
    return text + ".";
}

// Notes of any length the feed may carry, up to its limit, and a version of any length: the notes
// are laid out at the window's width and scroll to their end, the headline stays within three
// lines, and every button lies inside the window, which lies on the screen.
TEST(ScreenWindowFactory, NotesAndVersionsOfAnyLengthKeepEveryButtonInTheWindow) {
    const std::size_t feedLimit = ostrel::UpdateLimits{}.maxFeedBytes;
    const std::vector<std::pair<std::string, std::string>> notesCases{
        {"short notes", "Faster curtains."},
        {"60,000 words in one paragraph", paragraph(60000)},
        {"notes just under 1 MiB", paragraph(feedLimit, feedLimit - 4096)},
    };
    const std::vector<std::pair<std::string, std::string>> versionCases{
        {"short version", "1.4"},
        {"3,000-character version", "1." + std::string(2998, '7')},
    };
    for (const auto& [notesName, notes] : notesCases) {
        for (const auto& [versionName, version] : versionCases) {
            const std::string name = notesName + ", " + versionName;
            HostState desk = twoAppDesk();
            desk.displays.front().frame = Rect(0, 0, 2560, 1440);
            UpdateWindowRig rig(desk);
            rig.offerNotes(version, notes);
            rig.show();
            rig.updater->check(true);
            rig.harness.drain();
            auto driver = rig.driver();
            const auto notesText = driver.find(notes);
            ASSERT_TRUE(notesText) << name;
            // Long notes wrap at about the window's width; short ones are as wide as their line.
            EXPECT_GT(notesText->frame.width(), notes.size() > 1000 ? 300 : 0) << name;

            const Rect window = rig.window().displayFrame();
            const Rect visible(0, 24, 2560, 1440 - 24 - 64); // below the menu bar, above the Dock
            EXPECT_TRUE(within(visible, window)) << name;
            const Rect inWindow(0, 0, window.width(), window.height());
            const auto headline = driver.find("App " + version + " is available");
            ASSERT_TRUE(headline) << name;
            EXPECT_TRUE(within(inWindow, headline->frame)) << name;
            EXPECT_LT(headline->frame.height(), 3 * 24) << name;
            for (const char* button : {"Later", "Open Download Page"}) {
                const auto found = driver.find(button);
                ASSERT_TRUE(found) << name << ": " << button;
                EXPECT_TRUE(within(inWindow, found->frame)) << name << ": " << button;
            }

            // The wheel over the notes brings their end into sight, above the buttons.
            const Point overNotes{window.width() / 2, notesText->frame.minY() + 20};
            rig.window().contentHost()->scroll(overNotes, 0, 1e9);
            auto scrolled = rig.driver();
            const Rect end = scrolled.find(notes)->frame;
            EXPECT_LE(end.maxY(), scrolled.find("Later")->frame.minY()) << name;
            EXPECT_GT(end.maxY(), headline->frame.maxY()) << name;

            if (notes.size() > feedLimit / 2) {
                // For people to look at, in light and dark.
                const std::filesystem::path gallery = SCREEN_GALLERY_DIR;
                std::filesystem::create_directories(gallery);
                Compositor compositor(rig.server);
                const std::string file = std::string("update-window-1MiB-notes-") +
                                         (version.size() > 3 ? "long-version-" : "short-version-");
                EXPECT_TRUE(
                    platform::media::writePNG(compositor.render(rig.server.screens().front(), {.scale = 1}),
                                              gallery / (file + "light.png")));
                rig.host->change([](HostState& state) {
                    state.setPreference(platform::host::globalDomain, "AppleInterfaceStyle",
                                        nlohmann::json("Dark"));
                });
                EXPECT_TRUE(
                    platform::media::writePNG(compositor.render(rig.server.screens().front(), {.scale = 1}),
                                              gallery / (file + "dark.png")));
            }
        }
    }
}

// The window can be closed but neither minimised nor zoomed: only its close button is lit.
TEST(ScreenWindowFactory, OnlyTheCloseButtonIsLit) {
    UpdateWindowRig rig;
    rig.show();
    Compositor compositor(rig.server);
    const auto picture = compositor.render(rig.server.screens().front(), {.scale = 1});
    const Rect frame = rig.window().displayFrame();
    // The buttons' centres: 12 points wide, 8 apart, 8 in from the leading edge, mid title bar.
    const auto colourAt = [&](int button) {
        return picture.pixel(int(frame.minX()) + 14 + 20 * button, int(frame.minY()) + 14);
    };
    using namespace platform::media;
    const auto grey = [](std::uint32_t p) {
        return std::max({redOf(p), greenOf(p), blueOf(p)}) - std::min({redOf(p), greenOf(p), blueOf(p)}) < 12;
    };
    EXPECT_FALSE(grey(colourAt(0)));
    EXPECT_GT(redOf(colourAt(0)), 200u);
    EXPECT_TRUE(grey(colourAt(1))) << std::hex << colourAt(1);
    EXPECT_TRUE(grey(colourAt(2))) << std::hex << colourAt(2);
}

TEST(ScreenWindowFactory, ReturnPressesTheDefaultButton) {
    UpdateWindowRig rig;
    rig.show();
    ASSERT_TRUE(rig.driver().pressKey(platform::ui::KeyCode::returnKey));
    EXPECT_FALSE(WindowHost::windows().at(ostrel::updateWindowID)->isVisible());
}

TEST(ScreenWindowFactory, ContentOfAnotherKindMakesNoWindow) {
    UpdateWindowRig rig;
    WindowHost::show("other", "Other", {300, 0}, [] { return std::any(42); });
    WindowHost::show(ostrel::updateWindowID, "Software Update", {420, 0},
                     [] { return std::any(ostrel::UpdateWindowContent{}); });
    EXPECT_TRUE(WindowHost::windows().empty());
    EXPECT_FALSE(rig.server.keyWindow());
}

} // namespace
