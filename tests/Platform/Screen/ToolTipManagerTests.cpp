#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/ToolTipManager.hpp"
#include "Platform/Screen/ToolTipView.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "ScreenFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace screentest;
namespace ui = platform::ui;

namespace {

constexpr const char* pinHelp = "Pin to the dropdown";

// A panel at (200, 200) of the displays' space, 200 × 100: its left half has help, its right half none.
struct HelpRig {
    HelpRig() {
        panel = f.panel(Rect(200, 900 - 300, 200, 100));
        panel->setContentView([] {
            return ui::HStack({.spacing = 0},
                              {ui::Rectangle().fill(ui::Color::rgb(1, 0, 0)).frame(100, 100).help(pinHelp),
                               ui::Rectangle().fill(ui::Color::rgb(0, 0, 1)).frame(100, 100)});
        });
        panel->orderFrontRegardless();
    }

    // The tag's text as its window reads to assistive software, or nothing while none shows.
    std::optional<std::string> tagText() {
        const auto& tag = tips.tagWindow();
        if (!tag || !tag->isVisible()) {
            return std::nullopt;
        }
        for (const auto& element : tag->contentHost()->semantics()) {
            if (element.role == "text") {
                return element.label.empty() ? element.text : element.label;
            }
        }
        return std::string();
    }

    // Whether the host's window list holds a window of ours at the pop-up menu level.
    bool listedAtPopUpLevel() {
        for (const auto& record : f.host->state().windows) {
            if (record.ownerPID == ::getpid() && record.layer == WindowLevel::popUpMenu) {
                return true;
            }
        }
        return false;
    }

    ScreenFixture f;
    platform::runtime::ManualScheduler scheduler;
    ToolTipManager tips{f.server, scheduler};
    std::shared_ptr<Window> panel;
};

} // namespace

TEST(ToolTips, ShowAfterARestUnderThePointerAndGoOnAMoveOffTheView) {
    HelpRig rig;
    auto& events = rig.f.server.events();

    // Moving on keeps it from showing: only a rest counts.
    events.mouseMoved({230, 250});
    rig.scheduler.advance(0.5);
    events.mouseMoved({240, 250});
    rig.scheduler.advance(0.5);
    EXPECT_EQ(rig.tagText(), std::nullopt);
    rig.scheduler.advance(0.25);
    EXPECT_EQ(rig.tagText(), pinHelp);
    EXPECT_TRUE(rig.listedAtPopUpLevel());
    const auto tag = rig.tips.tagWindow();
    EXPECT_TRUE(tag->ignoresMouseEvents());
    EXPECT_EQ(tag->displayFrame().origin, (Point{240, 268})); // under the pointer's arrow

    // It stays while the pointer moves on the same view.
    events.mouseMoved({260, 260});
    rig.scheduler.advance(1);
    EXPECT_EQ(rig.tips.tagWindow(), tag);

    // Off the view (onto one without help) it goes at once, and nothing comes in its place.
    events.mouseMoved({350, 250});
    EXPECT_EQ(rig.tagText(), std::nullopt);
    EXPECT_FALSE(rig.listedAtPopUpLevel());
    rig.scheduler.advance(2);
    EXPECT_EQ(rig.tagText(), std::nullopt);
}

TEST(ToolTips, AClickAKeyOrTheWindowClosingTakesThemDown) {
    const std::vector<std::pair<std::string, std::function<void(HelpRig&)>>> dismissals = {
        {"click",
         [](HelpRig& rig) {
             rig.f.server.events().mouseDown({250, 250}, MouseButton::left);
         }},
        {"key", [](HelpRig& rig) { rig.f.server.events().keyDown(ui::KeyEvent::key(ui::KeyCode::a)); }},
        {"close",
         [](HelpRig& rig) {
             rig.panel->close();
             rig.scheduler.advance(0);
         }},
    };
    for (const auto& [name, dismiss] : dismissals) {
        SCOPED_TRACE(name);
        HelpRig rig;
        auto& events = rig.f.server.events();
        events.mouseMoved({250, 250});
        rig.scheduler.advance(0.8);
        ASSERT_EQ(rig.tagText(), pinHelp);

        dismiss(rig);
        EXPECT_EQ(rig.tagText(), std::nullopt);
        EXPECT_FALSE(rig.listedAtPopUpLevel());
        // It stays down while the pointer stays on that view, resting or not.
        events.mouseMoved({255, 255});
        rig.scheduler.advance(2);
        EXPECT_EQ(rig.tagText(), std::nullopt);
    }

    // Once the pointer has been somewhere else, a rest on the view shows it again.
    HelpRig rig;
    auto& events = rig.f.server.events();
    events.mouseMoved({250, 250});
    rig.scheduler.advance(0.8);
    events.keyDown(ui::KeyEvent::key(ui::KeyCode::a));
    events.mouseMoved({350, 250});
    events.mouseMoved({250, 250});
    rig.scheduler.advance(0.8);
    EXPECT_EQ(rig.tagText(), pinHelp);
}

TEST(ToolTips, AStatusItemsToolTipShowsUnderItWrappedInLightAndDark) {
    HelpRig rig;
    const std::string tip = "Corvelane divider — ⌘-drag icons to the left of this to hide them during a "
                            "show. Click to hide or show them now.";
    auto item = rig.f.server.statusBar().statusItem(14);
    item->button().setImage(StatusImage::symbol("chevron.compact.left", "Corvelane divider"));
    item->button().setToolTip(tip);
    const auto frame = item->button().frameOnScreen();
    ASSERT_TRUE(frame);
    rig.f.server.events().mouseMoved(frame->center());
    rig.scheduler.advance(0.8);
    ASSERT_EQ(rig.tagText(), tip);

    // A long tip wraps rather than running across the screen, and stays on it.
    const Rect tag = rig.tips.tagWindow()->displayFrame();
    EXPECT_LE(tag.width(), toolTipMaxWidth);
    EXPECT_GT(tag.height(), 30);
    EXPECT_GE(tag.minY(), StatusBar::thickness);
    EXPECT_LE(tag.maxX(), 1440);

    // For eyes: the tag in both looks.
    Compositor compositor(rig.f.server);
    const std::filesystem::path folder = SCREEN_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    for (const bool dark : {false, true}) {
        rig.f.host->change([dark](HostState& s) {
            s.setPreference(platform::host::globalDomain, "AppleInterfaceStyle",
                            dark ? std::optional<nlohmann::json>("Dark") : std::nullopt);
        });
        const auto picture = compositor.render(rig.f.server.screens().front(), {.scale = 2});
        EXPECT_TRUE(
            platform::media::writePNG(picture, folder / (dark ? "tooltip-dark.png" : "tooltip-light.png")));
    }
}
