// Renders the dropdown in each state a person should look at, in light and dark at 2×, into the
// build tree's ui-gallery/dropdown folder. The pictures are for eyes; the checks here only make sure
// each one was written, is as wide as the dropdown and is not blank.
#include "Corvelane/DesignKit/Theme.hpp"
#include "DropdownScenes.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;
using namespace testkit;
namespace fs = std::filesystem;

const fs::path galleryDir = CORVELANE_DROPDOWN_GALLERY_DIR;

// Writes `name`-light.png and `name`-dark.png of a fresh scene each, at the fitting height or at
// `height`; `prepare` may act on the hosted dropdown first.
void writeBoth(const std::string& name, const std::function<Scene()>& scene,
               const std::function<void(Dropdown&)>& prepare = {},
               std::optional<double> height = std::nullopt) {
    fs::create_directories(galleryDir);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const Scene made = scene();
        Dropdown dropdown(made.store, scheme,
                          height ? std::optional(Size{Theme::popoverWidth, *height}) : std::nullopt);
        dropdown.host.advance(2); // whatever the first frame started has settled
        if (prepare) {
            prepare(dropdown);
        }
        const Image image = dropdown.host.render();
        EXPECT_EQ(image.pixelWidth(), 720) << name;
        const fs::path file =
            galleryDir / (name + (scheme == ColorScheme::light ? "-light.png" : "-dark.png"));
        EXPECT_TRUE(image.writePNG(file.string())) << file;
        EXPECT_GT(fs::file_size(file), 10'000u) << file;
    }
}

TEST(DropdownGallery, EveryPhaseAndBanner) {
    writeBoth("dark-with-plan", darkWithPlan);
    writeBoth("standby-at-3", standbyAtThree);
    writeBoth("live-with-records", liveWithRecords);
    writeBoth("live-with-time-limit", liveWithTimeLimit);
    writeBoth("just-ended-left-alone", justEndedLeftAlone);
    writeBoth("recovered", recoveredAtLaunch);
    writeBoth("hotkey-problem", hotkeyProblem);
}

TEST(DropdownGallery, SwitchesAndLongNames) {
    writeBoth("all-switches", allSwitches);
    writeBoth("needs-setup", needsSetup);
    writeBoth("long-app-name-live", longAppNameLive);
    writeBoth("long-app-name-curtain", longAppNameOnTheCurtain);
}

// On a 1280 × 720 display the dropdown has 678 points below the menu bar, the popover's margin
// and its arrow: the header and footer stay, the middle is cut and scrolls to its end.
TEST(DropdownGallery, AShortScreen) {
    constexpr double shortHeight = 720 - 24 - 8 - 10;
    const auto toTheEnd = [](Dropdown& dropdown) {
        dropdown.host.scroll({Theme::popoverWidth / 2, shortHeight / 2}, 0, 2000);
        dropdown.host.advance(0.2); // the scroller still shows
    };
    writeBoth("short-screen-idle", darkWithPlan, {}, shortHeight);
    writeBoth("short-screen-idle-scrolled", darkWithPlan, toTheEnd, shortHeight);
    writeBoth("short-screen-live-with-banner", liveAfterRecovery, {}, shortHeight);
    writeBoth("short-screen-live-with-banner-scrolled", liveAfterRecovery, toTheEnd, shortHeight);
}

// A quarter of a second after "Raise the Curtain" with the countdown off: the curtains are on
// their way apart.
TEST(DropdownGallery, TheCurtainMidAnimation) {
    writeBoth(
        "curtain-mid-animation",
        [] {
            StageSettings settings = StageStore::demoSettings();
            settings.countdown = false;
            return Scene{demoStore(settings, true)};
        },
        [](Dropdown& dropdown) {
            dropdown.host.update();
            dropdown.driver.click("Raise the Curtain, ⌃⌥⌘S");
            dropdown.host.update();
            dropdown.host.advance(0.25);
        });
}

} // namespace
} // namespace corvelane
