/*
 * Checks the settings window. SettingsTabs must show eight tabs in a fixed order and stay in step
 * with the store's settingsTab both ways. Every tab must lay out in a 660 by 660 window, with long
 * pages scrolling. A tab's page must start from fresh state each time it is chosen. The last test
 * hosts SettingsPage directly to check its capitalised heading, row insets and wrapping footer.
 */
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Corvelane/Settings/SettingsTabs.hpp"
#include "SettingsRig.hpp"

namespace corvelane {
namespace {

using namespace platform::ui;
using testkit::SettingsRig;

const testkit::Page window = [](StageStore& store, const SettingsServices& services) {
    return SettingsTabs(store, services);
};

TEST(SettingsTabs, EightTabsFollowTheStoresTabBothWays) {
    SettingsRig rig;
    rig.show(window, Size{660, 660});
    auto driver = rig.driver();
    std::vector<std::string> tabs;
    for (const auto& e : driver.elements()) {
        if (e.role == "tab") {
            // A tab is named by its label, or by its text when it has no label.
            tabs.push_back(e.label.empty() ? e.text : e.label);
        }
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Stage", "Cues", "Backdrop", "Menu Bar", "Switches", "Quiet",
                                              "Run Sheets", "Updates"}));
    EXPECT_TRUE(driver.find("THE STAGE"));

    rig.store->setSettingsTab(SettingsTab::cues); // from outside, as opening the window on a tab does
    // The rig's subscription invalidates the host when the store announces the change, so the Cues
    // page appears without clicking a tab.
    EXPECT_TRUE(driver.find("CUES"));
    EXPECT_FALSE(driver.find("THE STAGE"));
    ASSERT_TRUE(driver.click("Stage"));
    // Clicking a tab writes the store's tab, the other direction of the binding.
    EXPECT_EQ(rig.store->settingsTab(), SettingsTab::stage);
    EXPECT_TRUE(driver.find("THE STAGE"));

    ASSERT_TRUE(driver.click("Updates"));
    EXPECT_EQ(rig.store->settingsTab(), SettingsTab::updates);
    EXPECT_TRUE(driver.find("Download and install updates automatically"));
}

TEST(SettingsTabs, TheWindowIs660SquareWhateverThePageAndLongPagesScroll) {
    for (const SettingsTab tab : allSettingsTabs) {
        SettingsRig rig(std::nullopt, true);
        rig.store->setSettingsTab(tab);
        // This host is given neither width nor size, so the returned size is the window's own.
        // Each tab gets a fresh rig with sample sheets so that Run Sheets has content.
        OffscreenHost host([&rig] { return SettingsTabs(*rig.store, rig.services); }, {.scale = 1});
        const Size size = host.update();
        EXPECT_DOUBLE_EQ(size.width, 660);
        EXPECT_DOUBLE_EQ(size.height, 660);
    }
    // The Switches page runs past the window; the wheel brings its last rows into view.
    SettingsRig rig;
    rig.store->setSettingsTab(SettingsTab::switches);
    rig.show(window, Size{660, 660});
    const auto hidden = [&rig] {
        const auto e =
            rig.driver().find("Everything else \u2014 hiding apps and icons, the backdrop, the spotlight, "
                              "alert sounds, the microphone, keeping awake \u2014 needs no permission.");
        // The last note counts as hidden while it is absent or starts below the 660-point window.
        return !e || e->frame.minY() > 660;
    };
    EXPECT_TRUE(hidden());
    // A 2000-point scroll at the window's middle goes well past the page's end, bringing its last
    // rows into view.
    rig.host->scroll({330, 400}, 0, 2000);
    EXPECT_FALSE(hidden());
}

TEST(SettingsTabs, EachTabsPageStartsAfreshWhenChosen) {
    SettingsRig rig(std::nullopt, true);
    rig.store->setSettingsTab(SettingsTab::runSheets);
    rig.show(window, Size{660, 660});
    const std::string newest = rig.store->show().sheets().front().how;
    // Closing the newest card changes only state held by the page itself.
    ASSERT_TRUE(rig.clickAt(*rig.containing(newest))); // close the open card
    EXPECT_FALSE(rig.driver().find("STRUCK"));
    rig.store->setSettingsTab(SettingsTab::stage);
    // Laying out the Stage page removes the Run Sheets page, so switching back builds a new page
    // whose newest card is open again.
    rig.host->update();
    rig.store->setSettingsTab(SettingsTab::runSheets);
    EXPECT_TRUE(rig.driver().find("STRUCK")); // a new page opens the newest again
}

TEST(SettingsViews, HeadingInCapitalsRowsInsetAndFooterWraps) {
    // 400 characters cannot fit on one line within the 660-point width, so the footer has to wrap.
    const std::string footer(400, 'x');
    OffscreenHost host(
        [&footer] {
            return SettingsPage(
                "The stage", "Subtitle",
                {SettingsSection("Section", footer + " end",
                                 {SettingRow("Plain", std::nullopt, std::nullopt, false, EmptyView()),
                                  SettingRow("With symbol", "A detail", "timer", true, EmptyView())})});
        },
        {.width = 660, .scale = 1});
    TestDriver driver(host);
    EXPECT_TRUE(driver.find("THE STAGE"));
    EXPECT_TRUE(driver.find("SECTION"));
    // The card starts at the page's 24-point inset; a title 14 in, or 14 + 18 + 12 with a symbol.
    EXPECT_NEAR(driver.find("Plain")->frame.minX(), 24 + 14, 0.5);
    EXPECT_NEAR(driver.find("With symbol")->frame.minX(), 24 + 14 + 18 + 12, 0.5);
    EXPECT_TRUE(driver.find("A detail"));
    // A long footer wraps instead of running out of the page.
    const auto wrapped = driver.find(footer + " end");
    ASSERT_TRUE(wrapped);
    // The footer's right edge stays inside the page's 24-point right inset.
    EXPECT_LE(wrapped->frame.maxX(), 660 - 24 + 0.5);
    // A height above 20 means the footer spans more than one line.
    EXPECT_GT(wrapped->frame.height(), 20);
}

} // namespace
} // namespace corvelane
