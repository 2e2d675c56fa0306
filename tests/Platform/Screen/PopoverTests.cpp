#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/Popover.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "ScreenFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace screentest;
namespace ui = platform::ui;

namespace {

ui::View card() {
    return ui::VStack({ui::Text("Standing by").font(ui::Font::system(15, ui::FontWeight::semibold)),
                       ui::Text("Nothing is shared.")})
        .padding(ui::Edges::all, 16)
        .frame(ui::FrameLimits{.minWidth = 300, .maxWidth = 300});
}

} // namespace

TEST(Popover, OpensBelowItsAnchorOnScreenAndClosesOnAClickElsewhere) {
    ScreenFixture f;
    auto item = f.server.statusBar().statusItem(StatusItem::variableLength);
    item->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    const Rect anchor = *item->button().frameOnScreen();

    Popover popover(f.server);
    popover.behavior = PopoverBehavior::transient;
    popover.setContentView(card);
    int closes = 0;
    popover.onDidClose = [&] { ++closes; };
    popover.show(anchor, RectEdge::minY);

    ASSERT_TRUE(popover.isShown());
    const Rect frame = popover.window()->displayFrame();
    EXPECT_EQ(frame.minY(), StatusBar::thickness); // right under the menu bar
    EXPECT_EQ(frame.width(), 300);
    EXPECT_LE(frame.maxX(), 1440 - 8); // the item sits near the right edge: the bubble stays on screen
    EXPECT_GT(frame.midX(), 1440 - 320);
    EXPECT_TRUE(popover.window()->isKeyWindow());
    EXPECT_EQ(popover.window()->level(), WindowLevel::popUpMenu);
    const auto found = ui::TestDriver(*popover.window()->contentHost()).find("Nothing is shared.");
    EXPECT_TRUE(found.has_value());

    const std::filesystem::path folder = SCREEN_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    Compositor compositor(f.server);
    ASSERT_TRUE(platform::media::writePNG(compositor.render(f.server.screens().front(), {.scale = 1}),
                                          folder / "popover-light.png"));

    auto& events = f.server.events();
    events.mouseDown({frame.midX(), frame.maxY() - 10}, MouseButton::left); // inside
    events.mouseUp({frame.midX(), frame.maxY() - 10}, MouseButton::left);
    events.mouseDown(anchor.center(), MouseButton::left); // its own anchor: the item's action decides
    events.mouseUp(anchor.center(), MouseButton::left);
    EXPECT_TRUE(popover.isShown());
    events.mouseDown({300, 500}, MouseButton::left);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(f.host->state().frontPID, pid::safari); // the click went on to Safari's window

    // An application-defined popover stays until it is closed.
    popover.behavior = PopoverBehavior::applicationDefined;
    popover.show(anchor, RectEdge::minY);
    events.mouseDown({300, 500}, MouseButton::left);
    EXPECT_TRUE(popover.isShown());
    popover.performClose();
    popover.performClose();
    EXPECT_EQ(closes, 2);
}

TEST(Popover, EscapeClosesATransientOneUnlessItsContentUsesEscape) {
    ScreenFixture f;
    f.server.activate();
    bool cancelButton = false;
    int cancels = 0;
    Popover popover(f.server);
    popover.behavior = PopoverBehavior::transient;
    popover.setContentView([&] {
        return cancelButton ? ui::Button("Cancel", [&] { ++cancels; })
                                  .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                            : card();
    });
    int closes = 0;
    popover.onDidClose = [&] { ++closes; };
    const auto escape = ui::KeyEvent::key(ui::KeyCode::escape);
    auto& events = f.server.events();

    // Right after it opens, Escape closes it.
    popover.show(Rect(1300, 0, 30, 24), RectEdge::minY);
    EXPECT_EQ(events.keyDown(escape), KeyDelivery::keyWindow);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);

    // A button marked as the cancel action takes Escape instead; other keys leave it open.
    cancelButton = true;
    popover.show(Rect(1300, 0, 30, 24), RectEdge::minY);
    events.keyDown(escape);
    events.keyDown(ui::KeyEvent::key(ui::KeyCode::a));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(popover.isShown());

    // The application decides when its own popover closes.
    cancelButton = false;
    popover.behavior = PopoverBehavior::applicationDefined;
    popover.window()->contentHost()->invalidate();
    events.keyDown(escape);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(closes, 1);
}

// Closed, a popover's views leave the screen with their state: each opening shows them anew.
TEST(Popover, ItsViewsStartAfreshEachTimeItOpens) {
    ScreenFixture f;
    std::vector<std::string> events;
    Popover popover(f.server);
    popover.setContentView([&] {
        return ui::StatefulView([](ui::Scope& scope) {
                   const auto count = scope.state("count", 0);
                   return ui::Button("Pressed " + std::to_string(count.get()),
                                     [count] { count.set(count.get() + 1); });
               })
            .onAppear([&] { events.push_back("appear"); })
            .onDisappear([&] { events.push_back("disappear"); });
    });
    ui::TestDriver driver(*popover.window()->contentHost());
    popover.show(Rect(1300, 0, 30, 24), RectEdge::minY);
    ASSERT_TRUE(driver.click("Pressed 0"));
    EXPECT_TRUE(driver.find("Pressed 1"));
    popover.performClose();
    EXPECT_EQ(events, (std::vector<std::string>{"appear", "disappear"}));

    popover.show(Rect(1300, 0, 30, 24), RectEdge::minY);
    EXPECT_TRUE(driver.find("Pressed 0")) << driver.dump();
    EXPECT_EQ(events, (std::vector<std::string>{"appear", "disappear", "appear"}));
}

// The shadow is cast by the bubble and its arrow, as drawn: none in the see-through corners
// beside the arrow, some under the bubble.
TEST(Popover, ItsShadowFollowsTheBubbleAndTheArrow) {
    ScreenFixture f;
    Popover popover(f.server);
    popover.setContentView(card);
    Compositor compositor(f.server);
    const auto screen = f.server.screens().front();
    const auto bare = compositor.render(screen, {.scale = 1});
    popover.show(Rect(600, 0, 30, StatusBar::thickness), RectEdge::minY);
    const Rect frame = popover.window()->displayFrame();
    const auto shown = compositor.render(screen, {.scale = 1});
    const auto darkening = [&](double x, double y) {
        const auto at = [&](const platform::media::Picture& p) {
            return int(platform::media::greenOf(p.pixel(int(x), int(y))));
        };
        return at(bare) - at(shown);
    };
    for (const double x : {frame.minX() + 2, frame.minX() + 6, frame.maxX() - 3, frame.maxX() - 7}) {
        EXPECT_LE(darkening(x, frame.minY() + 3), 2) << x;
    }
    EXPECT_GE(darkening(frame.midX(), frame.maxY() + 2), 10);
    EXPECT_GE(darkening(frame.minX() - 2, frame.midY()), 10);
}

// A title over a scrolling list of `listHeight` points over a foot.
std::function<ui::View()> titledList(double listHeight) {
    return [listHeight] {
        return ui::VStack({ui::HorizontalAlignment::center, 0},
                          {ui::Text("Title"),
                           ui::ScrollView(ui::Axis::vertical, ui::Rectangle().frame(300, listHeight)),
                           ui::Text("Foot")});
    };
}

// The 1440 × 900 screen below the menu bar and above the Dock, 8 points in from its edges.
constexpr double roomTop = StatusBar::thickness + 8, roomBottom = 836 - 8;

// Content taller than the room between the anchor and the visible frame's far edge is cut to that
// room: its title and foot stay in the bubble and the scroll view between them takes what is left.
TEST(Popover, ATallOneIsCutToTheScreenAndItsContentGetsTheRoomThereIs) {
    struct Case {
        const char* name;
        Rect anchor;
        RectEdge edge;
        double listHeight;
        double height; // the bubble's, arrow included
    };
    const Case cases[] = {
        {"fits below", Rect(600, 0, 30, StatusBar::thickness), RectEdge::minY, 400, 0},
        {"cut below, above the Dock", Rect(600, 0, 30, StatusBar::thickness), RectEdge::minY, 2000,
         roomBottom - StatusBar::thickness},
        {"cut above, below the menu bar", Rect(600, 700, 30, 24), RectEdge::maxY, 2000, 700 - roomTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        ASSERT_EQ(f.server.visibleFrame(c.anchor), Rect(0, StatusBar::thickness, 1440, 836 - 24));
        Popover popover(f.server);
        popover.setContentView(titledList(c.listHeight));
        popover.show(c.anchor, c.edge);
        const Rect frame = popover.window()->displayFrame();
        ui::TestDriver driver(*popover.window()->contentHost());
        const auto title = driver.find("Title"), foot = driver.find("Foot");
        ASSERT_TRUE(title && foot);
        const double content = foot->frame.maxY() - title->frame.minY();
        if (c.height == 0) {
            EXPECT_NEAR(content, c.listHeight + title->frame.height() + foot->frame.height(), 0.5);
            EXPECT_NEAR(frame.height(), content + Popover::arrowHeight, 0.5);
        } else {
            EXPECT_NEAR(frame.height(), c.height, 0.5);
            EXPECT_GE(frame.minY(), StatusBar::thickness);
            EXPECT_LE(frame.maxY(), roomBottom);
            EXPECT_GE(title->frame.minY(), 0);
            EXPECT_LE(foot->frame.maxY(), frame.height());
        }
        EXPECT_EQ(c.edge == RectEdge::minY ? frame.minY() : frame.maxY(),
                  c.edge == RectEdge::minY ? c.anchor.maxY() : c.anchor.minY());
    }
}

// Shown under a view that moves, the bubble follows it onto a screen that changes, whole in its
// visible frame, and closes once the view leaves the screen.
TEST(Popover, ItFollowsItsViewOntoANewScreenAndClosesWhenTheViewGoes) {
    ScreenFixture f;
    const auto display = [&](Size size) {
        f.host->change([&](HostState& state) { state.displays.front().frame = Rect({}, size); });
        f.server.setNeedsDisplay();
    };
    display({2560, 1440});
    std::optional<Rect> view = Rect(2400, 0, 30, StatusBar::thickness);
    Popover popover(f.server);
    popover.setContentView(titledList(1000));
    int closes = 0;
    popover.onDidClose = [&] { ++closes; };
    popover.show([&] { return view; }, RectEdge::minY);
    const auto frame = [&] { return popover.window()->displayFrame(); };
    ASSERT_GT(frame().height(), 1000);

    struct Step {
        const char* what;
        Size display;
        std::optional<Rect> view;
        bool dockHides;
    };
    const Step steps[] = {
        {"a smaller screen, the view still in its bar", {1280, 720}, Rect(1150, 0, 30, 24), false},
        {"the view near the left edge", {1280, 720}, Rect(20, 0, 30, 24), false},
        {"the Dock hidden under an unmoved view", {1280, 720}, Rect(20, 0, 30, 24), true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        view = step.view;
        f.host->change([&](HostState& state) {
            state.setPreference("com.apple.dock", "autohide", nlohmann::json(step.dockHides));
        });
        display(step.display);
        ASSERT_TRUE(popover.isShown());
        const Rect visible = *f.server.visibleFrame(*view);
        EXPECT_EQ(frame().minY(), StatusBar::thickness);
        EXPECT_NEAR(frame().maxY(), visible.maxY() - 8, 0.5); // as tall as the room lets it be
        EXPECT_GE(frame().minX(), visible.minX() + 8);
        EXPECT_LE(frame().maxX(), visible.maxX() - 8);
        EXPECT_TRUE(frame().minX() <= view->midX() && view->midX() <= frame().maxX());
        ui::TestDriver driver(*popover.window()->contentHost());
        const auto foot = driver.find("Foot");
        ASSERT_TRUE(foot);
        EXPECT_LE(foot->frame.maxY(), frame().height());
    }

    // The view leaves the bar (no room for it there): nothing is left to point at.
    view.reset();
    f.server.setNeedsDisplay();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);
}

// A content that fills itself names its colour to the popover, and the arrow is drawn in it too:
// bubble and arrow read as one shape.
TEST(Popover, ItsArrowIsFilledWithItsBackgroundColour) {
    ScreenFixture f;
    Popover popover(f.server);
    popover.backgroundColor = ui::Color::hex(0x336699);
    popover.setContentView(card);
    Compositor compositor(f.server);
    popover.show(Rect(600, 0, 30, StatusBar::thickness), RectEdge::minY);
    const Rect frame = popover.window()->displayFrame();
    const auto shown = compositor.render(f.server.screens().front(), {.scale = 1});
    const auto at = [&](double x, double y) { return shown.pixel(int(x), int(y)) & 0xFFFFFF; };
    EXPECT_EQ(at(615, frame.minY() + Popover::arrowHeight - 3), 0x336699u); // the arrow, by its tip
    EXPECT_EQ(at(frame.midX(), frame.maxY() - 4), 0x336699u);               // the bubble, under the card
}
