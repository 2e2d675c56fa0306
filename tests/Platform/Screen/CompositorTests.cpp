#include "Platform/Host/Workspace.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/ScreenRemote.hpp"
#include "ScreenFixture.hpp"
#include "Support/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace screentest;
using corvelane::testkit::TempDir;
using platform::media::Picture;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const Picture& picture, Point p, double scale) {
    const auto px = picture.pixel(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
    return {static_cast<int>(platform::media::redOf(px)), static_cast<int>(platform::media::greenOf(px)),
            static_cast<int>(platform::media::blueOf(px))};
}

int luminance(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

void writeToGallery(const Picture& picture, const std::string& name) {
    const std::filesystem::path folder = SCREEN_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::media::writePNG(picture, folder / name)) << name;
}

void setDark(Host& host, bool dark) {
    host.change([dark](HostState& s) {
        s.setPreference(platform::host::globalDomain, "AppleInterfaceStyle",
                        dark ? std::optional<nlohmann::json>("Dark") : std::nullopt);
    });
}

} // namespace

TEST(Compositor, ADeskWithTwoAppsTheDockAndTheMenuBarInLightAndDark) {
    HostState state = twoAppDesk();
    // Slack is hidden: its window is not drawn.
    state.app(pid::slack)->hidden = true;
    state.windows.insert(state.windows.begin(),
                         {2003, pid::slack, std::string("Slack"), 0, Rect(40, 300, 500, 400), 1.0});
    ScreenFixture f(state);
    Compositor compositor(f.server);
    const auto screen = f.server.screens().front();

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDark(*f.host, dark);
        const Picture picture = compositor.render(screen, {.scale = 1});
        writeToGallery(picture, dark ? "desk-dark.png" : "desk-light.png");
        ASSERT_EQ(picture.width(), 1440);
        ASSERT_EQ(picture.height(), 900);

        // The menu bar follows the appearance.
        const int bar = luminance(at(picture, {1000, 3}, 1));
        EXPECT_TRUE(dark ? bar < 70 : bar > 200) << bar;
        // Safari is the front app: its front window's close light is red, Mail's is grey.
        const Rgb safariLight = at(picture, {94, 154}, 1);
        EXPECT_GT(safariLight.r, 200);
        EXPECT_LT(safariLight.g, 140);
        const Rgb mailLight = at(picture, {574, 74}, 1);
        EXPECT_LT(std::abs(mailLight.r - mailLight.g), 12);
        // Safari's window body hides Mail where they overlap.
        const int body = luminance(at(picture, {700, 500}, 1));
        EXPECT_TRUE(dark ? body < 50 : body > 245) << body;
        // The Dock sits at the bottom centre: Finder, Safari, Mail, Slack, then the light Trash.
        EXPECT_GT(luminance(at(picture, {810, 848}, 1)), 200);
    }

    // The hidden app's window leaves the desktop showing; unhidden, its frame is there.
    setDark(*f.host, false);
    const int hidden = luminance(at(compositor.render(screen, {.scale = 1}), {45, 600}, 1));
    f.host->change([](HostState& s) { s.app(pid::slack)->hidden = false; });
    const int shown = luminance(at(compositor.render(screen, {.scale = 1}), {45, 600}, 1));
    EXPECT_LT(hidden, 235);
    EXPECT_EQ(shown, 255);

    // Hidden away, the Dock leaves the desktop showing where it was.
    f.host->change([](HostState& s) { s.setPreference(platform::host::dockDomain, "autohide", true); });
    const Picture withoutDock = compositor.render(screen, {.scale = 1});
    const Picture withDock = [&] {
        f.host->change([](HostState& s) { s.setPreference(platform::host::dockDomain, "autohide", false); });
        return compositor.render(screen, {.scale = 1});
    }();
    EXPECT_NE(luminance(at(withoutDock, {720, 870}, 1)), luminance(at(withDock, {720, 870}, 1)));
}

TEST(Compositor, OurWindowsDrawTheirContentAndCaptureLeavesOutUnsharedOnes) {
    ScreenFixture f;
    Compositor compositor(f.server);
    auto panel = f.panel(Rect(600, 300, 200, 100), 1000);
    panel->setOpaque(false);
    panel->setHasShadow(false);
    panel->setContentDrawing([](cairo_t* cr, Size) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
    });
    panel->setSharingType(SharingType::none);
    panel->orderFrontRegardless();
    const auto screen = f.server.screens().front();
    const Point inside{700, 900 - 350}; // AppKit y 350 is 550 from the top

    const Picture shown = compositor.render(screen, {.scale = 2});
    EXPECT_EQ(shown.width(), 2880);
    const Rgb blue = at(shown, inside, 2);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.r, 0);

    // Screen capture sees Safari's window behind it instead.
    const Picture captured = compositor.render(screen, {.scale = 2, .forCapture = true});
    EXPECT_EQ(at(captured, inside, 2).r, 255);

    // Ordered out, it is gone from the screen too.
    panel->orderOut();
    EXPECT_EQ(at(compositor.render(screen, {.scale = 1}), inside, 1).r, 255);
}

TEST(MenuBar, ShowsTheFrontAppAndAnItemTooLongForTheBarHidesItselfAndTheItemsLeftOfIt) {
    HostState state = twoAppDesk();
    state.displays.front().frame = Rect(0, 0, 900, 160);
    state.doNotDisturb = true;
    ScreenFixture f(state);
    auto& bar = f.server.statusBar();
    auto mainItem = bar.statusItem(StatusItem::variableLength);
    mainItem->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    mainItem->button().setTitle(
        " 29:59", platform::ui::Font::system(12, platform::ui::FontWeight::medium).monospacedDigit());
    auto divider = bar.statusItem(14);
    divider->button().setImage(StatusImage::symbol("chevron.compact.left", "Corvelane divider"));
    // Two other apps' items, added after ours: they enter left of the divider.
    f.host->change([](HostState& s) {
        s.statusItems.push_back({std::nullopt, "Cloud", std::string("cloud"), "", 0, false});
        s.statusItems.push_back({std::nullopt, "Notes", std::nullopt, "Notes", 0, false});
    });
    Compositor compositor(f.server);
    const auto screen = f.server.screens().front();

    const auto kinds = [&] {
        std::vector<std::string> names;
        for (const auto& slot : layoutMenuBar(f.server, 900, "Mon 9:41 AM").slots) {
            switch (slot.kind) {
            case MenuBarSlot::Kind::clock:
                names.push_back("clock");
                break;
            case MenuBarSlot::Kind::controlCenter:
                names.push_back("control");
                break;
            case MenuBarSlot::Kind::focus:
                names.push_back("focus");
                break;
            case MenuBarSlot::Kind::otherApp:
                names.push_back(slot.record->ownerName);
                break;
            case MenuBarSlot::Kind::thisApp:
                names.push_back(slot.item == divider ? "divider" : "main");
                break;
            }
        }
        return names;
    };
    const auto layout = layoutMenuBar(f.server, 900, "Mon 9:41 AM");
    EXPECT_EQ(layout.titles.front().text, "Safari");
    EXPECT_TRUE(layout.titles.front().bold);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"clock", "control", "focus", "Spotlight", "Control Center",
                                                 "main", "divider", "Cloud", "Notes"}));
    writeToGallery(compositor.render(screen, {.scale = 2}), "menubar-expanded.png");

    // Collapsed, the divider has no room: it leaves the bar with everything left of it.
    divider->setLength(10000);
    divider->button().setImage(StatusImage::symbol("chevron.compact.right", "Corvelane divider"));
    EXPECT_EQ(kinds(),
              (std::vector<std::string>{"clock", "control", "focus", "Spotlight", "Control Center", "main"}));
    EXPECT_EQ(divider->button().frameOnScreen(), std::nullopt);
    writeToGallery(compositor.render(screen, {.scale = 2}), "menubar-collapsed.png");

    // The button knows where it is on screen (a popover opens below it).
    const auto frame = mainItem->button().frameOnScreen();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->minY(), 0);
    EXPECT_EQ(frame->height(), StatusBar::thickness);
    bar.removeStatusItem(divider);
    EXPECT_EQ(divider->button().frameOnScreen(), std::nullopt);
    EXPECT_EQ(f.host->state().statusItems.size(), 5u);

    // While this app is active its own menus replace the other app's.
    f.server.setMainMenu({{{"Corvelane", nullptr}, {"Show", nullptr}}, nullptr});
    f.host->change([](HostState& s) { s.frontPID = ::getpid(); });
    const auto active = layoutMenuBar(f.server, 900, "Mon 9:41 AM");
    ASSERT_EQ(active.titles.size(), 2u);
    EXPECT_EQ(active.titles[1].text, "Show");
}

// Ten other apps' items and this app's timer, laid out right to left from the clock: on a narrower
// bar the leftmost that has only part of the room right of the menus is hidden whole, never cut,
// and takes no click; it comes back on a wider bar or once there are fewer items.
TEST(MenuBar, AnItemWithoutRoomIsHiddenWholeAndComesBackWhenThereIsRoom) {
    ScreenFixture f; // Safari in front, its five menus on the left
    f.host->change([](HostState& s) {
        for (int i = 1; i <= 10; ++i) {
            s.statusItems.push_back(
                {std::nullopt, "Other", std::nullopt, "Item " + std::to_string(i), i, false});
        }
    });
    auto timer = f.server.statusBar().statusItem(StatusItem::variableLength); // enters at the left end
    timer->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    timer->button().setTitle(" 12:03");
    int clicks = 0;
    timer->button().action = [&](const StatusItemEvent&) { ++clicks; };
    const auto setWidth = [&](double width) {
        f.host->change([&](HostState& s) { s.displays.front().frame = Rect(0, 0, width, 900); });
    };
    const auto clock = f.server.menuBarClock();
    const auto wide = layoutMenuBar(f.server, 1440, clock);
    ASSERT_EQ(wide.slots.back().item, timer);

    // At every width the bar shows the items from the right up to one that does not fit, each whole
    // and right of the menus, each where the wide bar has it less the width it lost.
    for (double width = 500; width <= 1440; width += 5) {
        const auto layout = layoutMenuBar(f.server, width, clock);
        ASSERT_LE(layout.slots.size(), wide.slots.size());
        for (std::size_t i = 0; i < layout.slots.size(); ++i) {
            const Rect expected = wide.slots[i].frame.offsetBy(width - 1440, 0);
            EXPECT_EQ(layout.slots[i].frame, expected) << width << " slot " << i;
            EXPECT_GE(layout.slots[i].frame.minX(), layout.leftLimit) << width << " slot " << i;
        }
        if (layout.slots.size() < wide.slots.size()) {
            EXPECT_LT(wide.slots[layout.slots.size()].frame.minX() + width - 1440, layout.leftLimit) << width;
        }
    }

    // A bar where half of the timer has room: it is hidden, has no place, and a click on where its
    // right half would be reaches nothing.
    const Rect full = wide.slots.back().frame;
    const double width = 1440 + wide.leftLimit - full.midX();
    setWidth(width);
    const auto narrow = layoutMenuBar(f.server, width, clock);
    EXPECT_EQ(narrow.slots.size(), wide.slots.size() - 1);
    EXPECT_EQ(timer->button().frameOnScreen(), std::nullopt);
    const Point rightHalf{full.offsetBy(width - 1440, 0).maxX() - 4, 12};
    f.server.events().mouseDown(rightHalf, MouseButton::left);
    f.server.events().mouseUp(rightHalf, MouseButton::left);
    EXPECT_EQ(clicks, 0);
    f.server.statusBar().recordItems();
    EXPECT_EQ(f.host->state().statusItems.back().frame, std::nullopt);

    // Two items fewer, it has room again: whole, where a click reaches it.
    f.host->change(
        [](HostState& s) { s.statusItems.erase(s.statusItems.begin() + 2, s.statusItems.begin() + 4); });
    const auto back = timer->button().frameOnScreen();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), full.width());
    f.server.events().mouseDown(back->center(), MouseButton::left);
    f.server.events().mouseUp(back->center(), MouseButton::left);
    EXPECT_EQ(clicks, 1);
    f.server.statusBar().recordItems();
    EXPECT_EQ(f.host->state().statusItems.back().frame, back);
}

TEST(MenuBar, AssistiveSoftwareReadsAnItemsLabelElseItsTitleElseItsImagesDescription) {
    struct Case {
        std::string label, title;
        std::optional<std::string> description;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"Corvelane", " 3:00", "Corvelane: on stage", "Corvelane"},
        {"", " 3:00", "Corvelane: on stage", " 3:00"},
        {"", "", "Corvelane divider", "Corvelane divider"},
        {"", "Notes", std::nullopt, "Notes"},
    };
    for (const auto& c : cases) {
        ScreenFixture f;
        auto item = f.server.statusBar().statusItem(StatusItem::variableLength);
        auto& button = item->button();
        if (c.description) {
            button.setImage(StatusImage::symbol("chevron.compact.left", *c.description));
        }
        button.setTitle(c.title);
        button.setAccessibilityLabel(c.label);
        const std::string elements = describeElements(f.server);
        EXPECT_EQ(elements.rfind("menuextra \"" + c.read + "\" (", 0), 0u) << elements;
    }
}

TEST(MenuBar, ThisAppsItemsKeepTheirTitleAndPlaceInTheHostsList) {
    ScreenFixture f;
    auto& bar = f.server.statusBar();
    auto item = bar.statusItem(StatusItem::variableLength);
    item->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    item->button().setTitle(" 3");
    const auto record = [&] {
        for (const auto& r : f.host->state().statusItems) {
            if (r.ownerPID == ::getpid() && r.id == item->id()) {
                return r;
            }
        }
        return platform::host::StatusItemRecord{};
    };
    // What other processes read is what the bar shows: the title, and the place a click finds.
    EXPECT_EQ(record().title, " 3");
    ASSERT_TRUE(record().frame);
    EXPECT_EQ(record().frame, item->button().frameOnScreen());
    // The bar records where it shows the other items too, the system's among them.
    const auto spotlight = f.host->state().statusItems.front();
    ASSERT_TRUE(spotlight.frame);
    EXPECT_GT(spotlight.frame->minX(), record().frame->maxX() - 0.5);

    // The Focus mark pushes it left; the owner's next look records the new place.
    const Rect before = *record().frame;
    f.host->change([](HostState& s) { s.doNotDisturb = true; });
    EXPECT_EQ(record().frame, before);
    bar.recordItems();
    EXPECT_EQ(record().frame, before.offsetBy(-30, 0));

    // A look that finds nothing changed writes nothing.
    const auto written = f.host->state();
    bar.recordItems();
    EXPECT_EQ(encodeState(f.host->state()), encodeState(written));

    item->setVisible(false); // shown nowhere
    EXPECT_FALSE(record().frame);
    EXPECT_EQ(record().title, " 3");
}

TEST(Compositor, TheShortcutsAppsWindowShowsTheMacsShortcuts) {
    ScreenFixture f;
    platform::host::Workspace(*f.host).openApplication(std::string(platform::host::shortcutsAppPath));
    Compositor compositor(f.server);
    const auto screen = f.server.screens().front();
    const Rect window = *f.host->state().windows.front().bounds;
    const Point firstTile{window.minX() + 40, window.minY() + 28 + 80};

    const auto empty = compositor.render(screen, {.scale = 2});
    EXPECT_GT(luminance(at(empty, firstTile, 2)), 240); // the window's plain content

    f.host->change([](HostState& s) {
        for (const char* name : {"Corvelane Quiet On", "Corvelane Quiet Off"}) {
            platform::host::Shortcut shortcut;
            shortcut.name = name;
            s.shortcuts.push_back(shortcut);
        }
    });
    const auto listed = compositor.render(screen, {.scale = 2});
    const Rgb tile = at(listed, firstTile, 2);
    EXPECT_GT(tile.b, tile.r + 60); // the first tile's colour
    writeToGallery(listed, "shortcuts-app.png");
}

TEST(ScreenCapture, ShowsWindowsAsTheirAnimationsEnd) {
    // Headless, nothing shows frames to move an animation on: a capture must not catch one at its
    // first frame for good.
    ScreenFixture f;
    bool shown = false;
    auto panel = f.panel(Rect(600, 300, 200, 100), 1000);
    panel->setHasShadow(false);
    panel->setContentView([&shown] {
        return platform::ui::StatefulView([&shown](platform::ui::Scope& scope) {
            const double alpha = scope.animate("alpha", shown ? 1 : 0, platform::ui::Animation::linear(10));
            return platform::ui::Rectangle().fill(platform::ui::Color::rgb(1, 0, 0)).opacity(alpha);
        });
    });
    panel->orderFrontRegardless();
    const Point inside{700, 900 - 350};
    Compositor compositor(f.server);
    compositor.render(f.server.screens().front(), {.scale = 1}); // drawn once with the rectangle clear

    shown = true;
    panel->setNeedsDisplay();
    TempDir folder;
    ASSERT_EQ(takeScreenshot(f.server, folder / "capture.png"), std::nullopt);
    const auto capture = platform::media::loadPicture(folder / "capture.png");
    ASSERT_TRUE(capture);
    const Rgb red = at(*capture, inside, 2);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
}

TEST(ScreenCapture, ShowsTheScrollerAsTheScreensClockStands) {
    // A scroll shows the overlay scroller for a moment, then it fades: a capture shows it as it
    // stands on the screen's clock, not as it will end.
    ScreenFixture f;
    double clock = 100;
    f.server.setClock([&clock] { return clock; });
    auto panel = f.panel(Rect(600, 300, 200, 100), 1000); // display (600, 500, 200 × 100)
    panel->setHasShadow(false);
    panel->setContentView([] {
        return platform::ui::ScrollView(
            platform::ui::Axis::vertical,
            platform::ui::Rectangle().fill(platform::ui::Color::white).frame(200, 1000));
    });
    panel->orderFrontRegardless();
    TempDir folder;
    // Where the thumb lies once scrolled by 100 of 900: the trailing strip, near the top.
    const auto thumb = [&](const std::string& name) {
        EXPECT_EQ(takeScreenshot(f.server, folder / name), std::nullopt);
        const auto capture = platform::media::loadPicture(folder / name);
        return capture ? luminance(at(*capture, {794, 521}, 2)) : -1;
    };
    const int still = thumb("still.png");

    f.server.events().scrollWheel({700, 550}, 0, 100);
    clock += 0.3;
    EXPECT_LT(thumb("shown.png"), still - 40);
    clock += 1;
    EXPECT_EQ(thumb("faded.png"), still);
}
