/*
 * Tests the status line UpdateTexts gives for each updater phase, and UpdateSettingsView drawn
 * offscreen over a FakeUpdateModel. In the view test, the model's observer invalidates the host,
 * so phase changes are redrawn before the driver looks.
 */
#include "OstrelKit/UpdateUI/UpdateSettingsView.hpp"
#include "OstrelKit/UpdateUI/UpdateTexts.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Support/FakeUpdateModel.hpp"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;
using base::subtractSeconds;
using ostrel::UpdateFeed;
using ostrel::UpdaterPhase;
using testing_support::FakeUpdateModel;

// A feed with only a version and a page address, no download.
UpdateFeed feed() {
    UpdateFeed f;
    f.version = "1.4";
    f.url = "https://ostrel.example/corvelane";
    return f;
}

TEST(UpdateTexts, StatusLineByPhase) {
    // A fixed locale, zone and "now" keep the relative wording the same on every run.
    const platform::runtime::DateFormatting::Locale us{"en_US", "UTC"};
    const base::TimePoint now = base::fromUnixSeconds(1'800'000'000);
    struct Case {
        UpdaterPhase phase;
        std::optional<base::TimePoint> lastChecked;
        std::string status;
    };
    const std::vector<Case> cases{
        {UpdaterPhase::idle(), std::nullopt, ""},
        {UpdaterPhase::idle(), subtractSeconds(now, 5 * 60), "Last checked 5 minutes ago."},
        {UpdaterPhase::idle(), subtractSeconds(now, 27 * 3600), "Last checked yesterday."},
        {UpdaterPhase::idle(), now, "Last checked now."},
        {UpdaterPhase::checking(), now, "Checking\u2026"},
        {UpdaterPhase::upToDate(), now, "You\u2019re up to date."},
        {UpdaterPhase::available(feed()), now, "Version 1.4 is available."},
        {UpdaterPhase::downloading(feed(), 0.429), now, "Downloading 1.4\u2026 42%"},
        {UpdaterPhase::downloading(feed(), 1), now, "Downloading 1.4\u2026 100%"},
        {UpdaterPhase::ready(feed()), now, "Version 1.4 installs when you quit."},
        {UpdaterPhase::failed("The update file couldn\u2019t be downloaded."), now,
         "The update file couldn\u2019t be downloaded."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ostrel::UpdateTexts::status(c.phase, c.lastChecked, now, us), c.status);
    }
}

TEST(UpdateSettingsView, ShowsTheVersionStatusAndActsOnTheUpdater) {
    FakeUpdateModel model;
    model.checked = subtractSeconds(model.clock, 5 * 60);
    OffscreenHost host([&model] { return ostrel::UpdateSettingsView(model); }, {.width = 660, .scale = 1});
    // Without this, setPhase would not redraw the host and the driver would read the old status.
    model.observe([&host] { host.invalidate(); });
    TestDriver driver(host);
    EXPECT_TRUE(driver.find("Updates"));
    EXPECT_TRUE(driver.find("1.2"));
    EXPECT_TRUE(driver.find("Last checked 5 minutes ago."));
    EXPECT_TRUE(driver.find("New versions download in the background and install when you quit Corvelane."));

    EXPECT_EQ(driver.find("Download and install updates automatically")->value, "On");
    driver.click("Download and install updates automatically");
    EXPECT_FALSE(model.automatic);

    driver.click("Check Now");
    // Each check records its argument; the button passes true.
    EXPECT_EQ(model.checks, std::vector<bool>{true});
    model.setPhase(UpdaterPhase::downloading(feed(), 0.5));
    EXPECT_TRUE(driver.find("Downloading 1.4\u2026 50%"));

    const Size size = host.update();
    // update lays the view out at the host's 660 width and returns its size.
    EXPECT_GE(size.height, 260);
}

} // namespace
