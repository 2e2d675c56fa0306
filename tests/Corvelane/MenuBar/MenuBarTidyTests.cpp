#include "Corvelane/MenuBar/MenuBarTidy.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "MenuBarFixture.hpp"

namespace corvelane {
namespace {

using platform::screen::StatusItemEvent;

class MenuBarTidyTest : public testkit::MenuBarTest {
protected:
    std::shared_ptr<MenuBarTidy> tidy = std::make_shared<MenuBarTidy>(server.statusBar());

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
    tidy->setInstalled(true);
    EXPECT_EQ(tidy->divider, divider);

    tidy->setCollapsed(true);
    tidy->setCollapsed(true);
    EXPECT_TRUE(tidy->isCollapsed());
    EXPECT_EQ(divider->length(), MenuBarTidy::expandedLength);
    EXPECT_EQ(symbol(), "chevron.compact.right");
    tidy->setCollapsed(false);
    EXPECT_EQ(divider->length(), 14);
    EXPECT_EQ(symbol(), "chevron.compact.left");

    tidy->setCollapsed(true);
    tidy->setInstalled(false);
    EXPECT_FALSE(tidy->hasDivider());
    EXPECT_FALSE(tidy->isCollapsed());
    // Only the system's items are left, wherever the bar now shows them.
    auto left = host->state().statusItems;
    for (auto& item : left) {
        item.frame.reset();
    }
    EXPECT_EQ(left, platform::host::HostState::fresh().statusItems);
}

TEST_F(MenuBarTidyTest, WithoutADividerNothingCollapses) {
    for (const bool collapse : {true, false}) {
        try {
            tidy->setCollapsed(collapse);
            ADD_FAILURE() << "no error";
        } catch (const StageError& error) {
            EXPECT_STREQ(error.what(), "The menu bar divider is off");
        }
    }
    EXPECT_FALSE(tidy->isCollapsed());

    Harness::overrideEnvForTesting(Harness::Environment{{"CORVELANE_SNAPSHOT_STAY", ""}});
    tidy->setInstalled(true);
    EXPECT_FALSE(tidy->hasDivider()); // never in a test run
}

TEST_F(MenuBarTidyTest, AClickFlipsTheTidySwitch) {
    tidy->setInstalled(true);
    const auto& action = tidy->divider->button().action;
    action(StatusItemEvent{});
    EXPECT_TRUE(store->board().isOn(SwitchKind::tidyMenuBar));
    action(StatusItemEvent{});
    EXPECT_FALSE(store->board().isOn(SwitchKind::tidyMenuBar));
}

} // namespace
} // namespace corvelane
