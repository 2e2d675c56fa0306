/*
 * Checks MenuBarTidy, which adds a divider status item next to the app's glyph. setInstalled adds
 * or removes the divider, and a repeated call keeps the same item. setCollapsed switches the
 * divider between 14 points with a left chevron and expandedLength with a right one. Collapsing
 * keeps the glyph directly right of the divider and stores its place. Collapsing without a divider
 * throws StageError, and in a test run nothing is installed. A click on the divider flips the
 * tidyMenuBar switch in the shared store.
 */
#include "Corvelane/MenuBar/MenuBarTidy.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "MenuBarFixture.hpp"
#include "Platform/Host/StatusItemPlaces.hpp"

namespace corvelane {
namespace {

using platform::screen::StatusItemEvent;
using namespace platform::screen;

class MenuBarTidyTest : public testkit::MenuBarTest {
protected:
    // The app's glyph, in the bar before the divider as at launch.
    std::shared_ptr<StatusItem> glyph = [this] {
        // Made before the tidy, as at launch; its autosave name is the one the host's place
        // preference is keyed by.
        auto item = server.statusBar().statusItem(StatusItem::variableLength);
        item->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
        item->setAutosaveName("CorvelaneMain");
        return item;
    }();
    // The tidy reaches the glyph only through this callback.
    std::shared_ptr<MenuBarTidy> tidy =
        std::make_shared<MenuBarTidy>(server.statusBar(), [this] { return glyph; });

    // Valid only while a divider is installed.
    std::string symbol() const { return *tidy->divider->button().image()->symbolName; }
};

TEST_F(MenuBarTidyTest, InstallsADividerThatCollapsesAndExpands) {
    tidy->setInstalled(true);
    ASSERT_TRUE(tidy->hasDivider());
    const auto divider = tidy->divider;
    EXPECT_EQ(divider->autosaveName(), "CorvelaneDivider");
    EXPECT_EQ(divider->length(), 14);
    EXPECT_EQ(symbol(), "chevron.compact.left");
    EXPECT_EQ(divider->button().image()->accessibilityDescription, "Corvelane divider");
    EXPECT_TRUE(divider->button().image()->isTemplate);
    EXPECT_EQ(
        divider->button().toolTip(),
        "Corvelane divider — ⌘-drag icons to the left of this to hide them during a show. Click to hide or "
        "show them now.");
    // A second install keeps the item it already has rather than adding another.
    tidy->setInstalled(true);
    EXPECT_EQ(tidy->divider, divider);

    tidy->setCollapsed(true);
    // Collapsing twice changes nothing further.
    tidy->setCollapsed(true);
    EXPECT_TRUE(tidy->isCollapsed());
    EXPECT_EQ(divider->length(), MenuBarTidy::expandedLength);
    EXPECT_EQ(symbol(), "chevron.compact.right");
    tidy->setCollapsed(false);
    EXPECT_EQ(divider->length(), 14);
    EXPECT_EQ(symbol(), "chevron.compact.left");

    tidy->setCollapsed(true);
    // Removing the divider also ends the collapsed state.
    tidy->setInstalled(false);
    EXPECT_FALSE(tidy->hasDivider());
    EXPECT_FALSE(tidy->isCollapsed());
    // Only the system's items and the glyph are left, wherever the bar now shows them.
    auto left = host->state().statusItems;
    // Frames are cleared because the bar lays out the items again after the removal; only the
    // other fields are compared.
    for (auto& item : left) {
        item.frame.reset();
    }
    // The fresh host's two items plus the glyph, which comes last.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left.back().autosaveName, "CorvelaneMain");
    left.pop_back();
    EXPECT_EQ(left, platform::host::HostState::fresh().statusItems);
}

// However the user ⌘-dragged the divider, collapsing it leaves the glyph in the bar right of it, and
// the bar keeps that place.
TEST_F(MenuBarTidyTest, CollapsingNeverHidesTheGlyph) {
    struct Case {
        const char* what;
        std::function<Point()> dropAt;
    };
    // Each drop point lies to the right of the glyph, so the divider lands right of it.
    const Case cases[] = {
        {"onto the glyph's right half",
         [&] {
             // One point inside the glyph's right edge; a y of 12 is inside the bar.
             return Point{glyph->button().frameOnScreen()->maxX() - 1, 12};
         }},
        {"over the clock",
         [] {
             return Point{1430, 12};
         }},
    };
    // The host's list runs right to left.
    const auto indexOf = [&](const std::string& name) {
        // A larger index is further left; a missing name gives items.size().
        const auto& items = host->state().statusItems;
        return std::find_if(items.begin(), items.end(),
                            [&](const auto& item) { return item.autosaveName == name; }) -
               items.begin();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tidy->setInstalled(true);
        // At install, the divider starts left of the glyph.
        ASSERT_GT(indexOf("CorvelaneDivider"), indexOf("CorvelaneMain"));
        const Point from = tidy->divider->button().frameOnScreen()->center();
        const Point to = c.dropAt();
        // A ⌘-drag from the divider's center to the drop point.
        server.events().mouseDown(from, MouseButton::left, platform::ui::ModifierFlags::command);
        server.events().mouseUp(to, MouseButton::left, platform::ui::ModifierFlags::command);
        ASSERT_LT(indexOf("CorvelaneDivider"), indexOf("CorvelaneMain"));

        tidy->setCollapsed(true);
        EXPECT_TRUE(glyph->button().frameOnScreen());
        EXPECT_FALSE(tidy->divider->button().frameOnScreen());
        // Collapsing puts the divider directly left of the glyph again, whatever the drag did.
        EXPECT_EQ(indexOf("CorvelaneMain") + 1, indexOf("CorvelaneDivider"));
        // The glyph's new index is written under its place key in the app's domain, so the bar
        // keeps that place.
        EXPECT_EQ(host->state().preference("app.ostrel.corvelane",
                                           platform::host::statusItemPlaceKey("CorvelaneMain")),
                  nlohmann::json(indexOf("CorvelaneMain")));
        // Undone so the next case starts from a fresh install.
        tidy->setCollapsed(false);
        tidy->setInstalled(false);
    }
}

TEST_F(MenuBarTidyTest, WithoutADividerNothingCollapses) {
    // Both directions throw while there is no divider.
    for (const bool collapse : {true, false}) {
        try {
            tidy->setCollapsed(collapse);
            ADD_FAILURE() << "no error";
        } catch (const StageError& error) {
            EXPECT_STREQ(error.what(), "The menu bar divider is off");
        }
    }
    EXPECT_FALSE(tidy->isCollapsed());

    // A marker name that makes this a test run, so setInstalled adds nothing.
    Harness::overrideEnvForTesting(Harness::Environment{{"CORVELANE_SNAPSHOT_STAY", ""}});
    tidy->setInstalled(true);
    EXPECT_FALSE(tidy->hasDivider()); // never in a test run
}

TEST_F(MenuBarTidyTest, AClickFlipsTheTidySwitch) {
    tidy->setInstalled(true);
    const auto& action = tidy->divider->button().action;
    // Called with an empty event, as a click.
    action(StatusItemEvent{});
    // The switch is read from the shared demo store the fixture set up.
    EXPECT_TRUE(store->board().isOn(SwitchKind::tidyMenuBar));
    action(StatusItemEvent{});
    EXPECT_FALSE(store->board().isOn(SwitchKind::tidyMenuBar));
}

} // namespace
} // namespace corvelane
