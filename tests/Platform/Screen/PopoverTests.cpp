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

// Content taller than the room between the anchor and the screen's far edge is cut to that room:
// its title and foot stay in the bubble and the scroll view between them takes what is left.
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
        {"cut below", Rect(600, 0, 30, StatusBar::thickness), RectEdge::minY, 2000,
         900 - 8 - StatusBar::thickness},
        {"cut above", Rect(600, 700, 30, 24), RectEdge::maxY, 2000, 700 - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        Popover popover(f.server);
        popover.setContentView([&] {
            return ui::VStack({ui::HorizontalAlignment::center, 0},
                              {ui::Text("Title"),
                               ui::ScrollView(ui::Axis::vertical, ui::Rectangle().frame(300, c.listHeight)),
                               ui::Text("Foot")});
        });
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
            EXPECT_GE(frame.minY(), 8);
            EXPECT_LE(frame.maxY(), 900 - 8);
            EXPECT_GE(title->frame.minY(), 0);
            EXPECT_LE(foot->frame.maxY(), frame.height());
        }
        EXPECT_EQ(c.edge == RectEdge::minY ? frame.minY() : frame.maxY(),
                  c.edge == RectEdge::minY ? c.anchor.maxY() : c.anchor.minY());
    }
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
