/*
 * Checks the window server that places this process's windows in the emulated host's window list.
 * It covers level keys and their numbers, the flip between AppKit's bottom-up space and the
 * displays' top-down space, ordering within and across levels, the key window and main screen, and
 * that an unchanged order leaves the host's state untouched. Each test builds a fresh
 * ScreenFixture over twoAppDesk, so Safari's 2001 and Mail's 2002 start at level 0 with Safari in
 * front. Results are read either from the host's state or from a separate host-side window server.
 */
#include "Platform/Host/WindowServer.hpp"
#include "ScreenFixture.hpp"
#include "Support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace screentest;

// Each key maps to a fixed level number. The base entry is written as -2147483647 - 1 because
// 2147483648 does not fit an int, so the smallest 32-bit value has to be formed by subtraction.
TEST(WindowLevels, KeysGiveTheMacsLevels) {
    const std::vector<std::pair<WindowLevelKey, std::int32_t>> table = {
        {WindowLevelKey::base, -2147483647 - 1},
        {WindowLevelKey::minimum, -2147483643},
        {WindowLevelKey::desktop, -2147483623},
        {WindowLevelKey::desktopIcon, -2147483603},
        {WindowLevelKey::backstopMenu, -20},
        {WindowLevelKey::normal, 0},
        {WindowLevelKey::floating, 3},
        {WindowLevelKey::tornOffMenu, 3},
        {WindowLevelKey::modalPanel, 8},
        {WindowLevelKey::utility, 19},
        {WindowLevelKey::dock, 20},
        {WindowLevelKey::mainMenu, 24},
        {WindowLevelKey::status, 25},
        {WindowLevelKey::popUpMenu, 101},
        {WindowLevelKey::overlay, 102},
        {WindowLevelKey::help, 200},
        {WindowLevelKey::dragging, 500},
        {WindowLevelKey::screenSaver, 1000},
        {WindowLevelKey::assistiveTechHigh, 1500},
        {WindowLevelKey::cursor, 2147483630},
        {WindowLevelKey::maximum, 2147483631},
    };
    for (const auto& [key, level] : table) {
        // Streaming the key's raw value names the failing row.
        EXPECT_EQ(windowLevelForKey(key), level) << static_cast<int>(key);
    }
    // The keys' raw values are pinned too, and they do not follow the table's order: desktopIcon
    // is fourth in the table but has the value 18.
    EXPECT_EQ(static_cast<int>(WindowLevelKey::desktopIcon), 18);
    EXPECT_EQ(static_cast<int>(WindowLevelKey::assistiveTechHigh), 20);
}

TEST(ScreenSpace, AppKitFramesFlipAboutThePrimaryDisplay) {
    // A 1440 × 900 primary and a 1920 × 1080 display to its right, top edges aligned.
    HostState state = twoAppDesk();
    // The second display copies the primary's record, so it needs its own id, frame and scale.
    auto second = state.displays.front();
    second.id = 2;
    second.frame = Rect(1440, 0, 1920, 1080);
    second.backingScale = 1;
    state.displays.push_back(second);
    ScreenFixture f(state);

    const auto screens = f.server.screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(screens[0].displayFrame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(screens[1].displayFrame, Rect(1440, 0, 1920, 1080));
    // An AppKit y is the primary's height minus the display-space bottom edge: 900 − (0 + 1080) =
    // −180.
    EXPECT_EQ(screens[1].frame, Rect(1440, -180, 1920, 1080)); // hangs 180 pt below the primary
    EXPECT_EQ(screens[1].displayID, 2u);
    EXPECT_EQ(screens[1].backingScaleFactor, 1);

    // The conversion is its own inverse, for rectangles and points.
    const Rect r(10, 20, 300, 40);
    // flipped maps y to height − (y + h) for rectangles, here 900 − (20 + 40) = 840, and to height
    // − y for points.
    EXPECT_EQ(flipped(r, 900), Rect(10, 840, 300, 40));
    EXPECT_EQ(flipped(flipped(r, 900), 900), r);
    EXPECT_EQ(flipped(Point{5, 0}, 900), (Point{5, 900}));

    // A window frame set in AppKit's space lands in the window list in the displays' space.
    auto window = f.panel(Rect(0, 0, 1440, 24));
    window->orderFrontRegardless();
    EXPECT_EQ(window->frame(), Rect(0, 0, 1440, 24));
    // The host records 900 − (0 + 24) = 876 as the top edge.
    EXPECT_EQ(f.host->state().windows.front().bounds, Rect(0, 876, 1440, 24));
}

TEST(ScreenSpace, NoDisplayMeansNoScreenAndNoMainScreen) {
    HostState state = twoAppDesk();
    // With its only display offline, the host offers no screen, so mainScreen has none to fall
    // back on.
    state.displays.front().online = false;
    ScreenFixture f(state);
    EXPECT_TRUE(f.server.screens().empty());
    EXPECT_EQ(f.server.mainScreen(), std::nullopt);
}

TEST(WindowServer, OurWindowsStandInTheHostsListAsThisAppsWindows) {
    ScreenFixture f;
    auto window = f.panel(Rect(0, 0, 1440, 900), 1000);
    window->setAlphaValue(0.5);
    window->orderFrontRegardless();
    ASSERT_TRUE(window->isVisible());

    // A host-side window server reads the same state back, as another process would see it. Level
    // 1000 puts ours ahead of Safari and Mail.
    const auto listed = platform::host::WindowServer(*f.host).onScreenWindows();
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 3u);
    const auto& record = listed->front();
    EXPECT_EQ(record.number, window->windowNumber());
    EXPECT_EQ(record.ownerPID, ::getpid());
    EXPECT_EQ(record.ownerName, "Corvelane");
    EXPECT_EQ(record.layer, 1000);
    EXPECT_EQ(record.alpha, 0.5);
    EXPECT_TRUE(record.realProcess);
    // While the window is on screen, its number leads back to the same shared window object. After
    // orderOut the lookup finds nothing.
    EXPECT_EQ(f.server.window(window->windowNumber()), window);

    window->setFrame(Rect(100, 100, 300, 300));
    // Frame changes are written through at once: 900 − (100 + 300) = 500.
    EXPECT_EQ(f.host->state().windows.front().bounds, Rect(100, 500, 300, 300));

    window->orderOut();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(f.order(), (std::vector<std::int64_t>{2001, 2002}));
    EXPECT_EQ(f.server.window(window->windowNumber()), nullptr);
}

TEST(WindowServer, OrderingCallsKeepLevelsAndPlaceWithinThem) {
    struct Case {
        const char* name;
        std::function<void(Window& a, Window& b)> act;
        // The expected list, front to back: a and b stand for our two windows.
        std::vector<std::string> expected;
    };
    // Each case starts from fresh a and b panels at level 0, not yet ordered in, over Safari then
    // Mail. Level rules win over the requested placement.
    const std::vector<Case> cases = {
        {"front of its level", [](Window& a, Window&) { a.orderFrontRegardless(); }, {"a", "Safari", "Mail"}},
        {"back of its level", [](Window& a, Window&) { a.orderBack(); }, {"Safari", "Mail", "a"}},
        {"below a foreign window",
         [](Window& a, Window&) { a.order(OrderingMode::below, 2001); },
         {"Safari", "a", "Mail"}},
        {"above a foreign window",
         [](Window& a, Window&) { a.order(OrderingMode::above, 2002); },
         {"Safari", "a", "Mail"}},
        {"below nothing is the back",
         [](Window& a, Window&) { a.order(OrderingMode::below, 0); },
         {"Safari", "Mail", "a"}},
        {"below a window that is gone is the back",
         [](Window& a, Window&) { a.order(OrderingMode::below, 424242); },
         {"Safari", "Mail", "a"}},
        {"a higher level stays in front of ordering below",
         [](Window& a, Window& b) {
             // b, alone at 1000, stays first even after orderBack, since orderBack only moves it
             // to the back of its own level.
             b.setLevel(1000);
             b.orderFrontRegardless();
             a.order(OrderingMode::below, 2001);
             b.orderBack();
         },
         {"b", "Safari", "a", "Mail"}},
        {"relative to a higher level goes to the front of its own",
         [](Window& a, Window& b) {
             // a cannot leave level 0 to stand just below b at 25, so it goes to the front of
             // level 0 instead.
             b.setLevel(25);
             b.orderFrontRegardless();
             a.order(OrderingMode::below, b.windowNumber());
         },
         {"b", "a", "Safari", "Mail"}},
        {"relative to a lower level goes to the back of its own",
         [](Window& a, Window& b) {
             // With b at the back of level 0, a at 25 cannot sit just above it. It goes to the
             // back of level 25, which is still ahead of every level-0 window.
             a.setLevel(25);
             b.orderBack();
             a.order(OrderingMode::above, b.windowNumber());
         },
         {"a", "Safari", "Mail", "b"}},
        {"a level change moves to the front of the new level",
         [](Window& a, Window& b) {
             a.orderBack();
             b.orderBack();
             // Before the change the list is Safari, Mail, a, b. Level −20 lies behind level 0, so
             // a lands behind b even though it enters at the front of its new level.
             a.setLevel(-20);
         },
         {"Safari", "Mail", "b", "a"}},
        {"ordering out twice and closing",
         [](Window& a, Window& b) {
             a.orderFrontRegardless();
             b.orderFrontRegardless();
             // A second orderOut of a window already ordered out leaves the list as it is, and
             // close removes b.
             a.orderOut();
             a.orderOut();
             b.close();
         },
         {"Safari", "Mail"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        auto a = f.panel(Rect(0, 0, 1440, 900));
        auto b = f.panel(Rect(0, 0, 100, 100));
        c.act(*a, *b);
        std::vector<std::string> names;
        for (const auto& record : f.host->state().windows) {
            // Foreign records without an owner name show as ?.
            names.push_back(record.number == a->windowNumber()   ? "a"
                            : record.number == b->windowNumber() ? "b"
                                                                 : record.ownerName.value_or("?"));
        }
        EXPECT_EQ(names, c.expected);
    }
}

TEST(WindowServer, AnInactiveAppsOrderFrontStaysBehindTheActiveAppsWindow) {
    ScreenFixture f; // Safari is in front
    auto window = f.panel(Rect(0, 0, 200, 200));
    // Safari's app is active, so a plain orderFront stops just behind its window 2001 instead of
    // reaching the very front. orderFrontRegardless ignores that rule.
    window->orderFront();
    EXPECT_EQ(f.order(), (std::vector<std::int64_t>{2001, window->windowNumber(), 2002}));
    window->orderFrontRegardless();
    EXPECT_EQ(f.order().front(), window->windowNumber());

    // Once the active app owns none of the listed windows, nothing holds a plain orderFront back.
    f.host->change([](HostState& s) { s.frontPID = s.apps.front().pid; }); // Finder: no windows
    window->orderBack();
    window->orderFront();
    EXPECT_EQ(f.order().front(), window->windowNumber());
}

TEST(WindowServer, KeyWindowAndMainScreen) {
    HostState state = twoAppDesk();
    auto second = state.displays.front();
    second.id = 2;
    second.frame = Rect(1440, 0, 1920, 1080);
    state.displays.push_back(second);
    ScreenFixture f(state);

    auto panel =
        std::make_shared<OverlayPanel>(f.server, Rect(0, 0, 100, 100), StyleMask::nonactivatingPanel);
    panel->orderFrontRegardless();
    // An OverlayPanel refuses key status, so no key window exists and mainScreen falls back to
    // display 1.
    panel->makeKeyWindow();
    EXPECT_EQ(f.server.keyWindow(), nullptr);
    EXPECT_EQ(f.server.mainScreen()->displayID, 1u);

    auto settings = std::make_shared<Window>(f.server, Rect(2000, 100, 600, 400),
                                             StyleMask::titled | StyleMask::closable);
    // Titled windows grow by a 28 pt title bar: 400 + 28 = 428 tall. The content rect is offset 28
    // pt and kept at 600 × 400.
    EXPECT_EQ(settings->frame().height(), 428); // the title bar joins the frame
    EXPECT_EQ(settings->contentLayoutRect(), Rect(0, 28, 600, 400));
    // makeKeyWindow has no effect on a window not yet ordered in.
    settings->makeKeyWindow(); // not on screen yet
    EXPECT_EQ(f.server.keyWindow(), nullptr);
    settings->makeKeyAndOrderFront();
    EXPECT_TRUE(settings->isKeyWindow());
    // The key window's frame starts at x 2000, inside the second display's 1440 … 3360, so that
    // display becomes the main screen.
    EXPECT_EQ(f.server.mainScreen()->displayID, 2u);

    bool told = false;
    settings->onClose = [&] { told = true; };
    // performClose runs onClose, drops key status and returns mainScreen to display 1.
    settings->performClose();
    EXPECT_TRUE(told);
    EXPECT_EQ(f.server.keyWindow(), nullptr);
    EXPECT_EQ(f.server.mainScreen()->displayID, 1u);
}

TEST(WindowServer, AnOrderThatChangesNothingWritesNothing) {
    // The backdrop re-settles once a second: an unchanged list must not rewrite the state file.
    corvelane::testkit::TempDir temp;
    // Host::backedBy keeps the host's state in this file, so every state change can be seen on
    // disk.
    const auto file = temp / "host.json";
    auto host = Host::backedBy(file);
    host->change([](HostState& s) { s = twoAppDesk(); });
    WindowServer server(host, {static_cast<std::int32_t>(::getpid()), "Corvelane"});
    auto window = std::make_shared<Window>(server, Rect(0, 0, 1440, 900), StyleMask::nonactivatingPanel);
    window->order(OrderingMode::below, 2001);
    // The count is taken after the first order, which does change the list, so only later changes
    // can raise it.
    const auto damage = server.damageCount();

    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Repeating the same placement, and setting the frame the window already has, must change
    // neither the file nor the damage count.
    for (int i = 0; i < 3; ++i) {
        window->order(OrderingMode::below, 2001);
        window->setFrame(window->frame());
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A replaced file would have a new inode, and a rewritten one a new modification time.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(server.damageCount(), damage);

    // Moving a from between Safari and Mail to the back is a real change, so the damage count
    // grows.
    window->orderBack();
    EXPECT_GT(server.damageCount(), damage);
}
