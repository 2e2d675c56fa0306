// The dropdown opened from the status item on a tall and on a short main display. With room it is
// as tall as its content and laid out as the dropdown alone is; on a short display it stops above
// the Dock with its header and footer in it, and the wheel brings the rest of the page up.
#include "Corvelane/Dropdown/DropdownScenes.hpp"
#include "Corvelane/MenuBar/StatusController.hpp"
#include "MenuBarFixture.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"

#include <filesystem>

namespace corvelane {
namespace {

using namespace platform::screen;
using platform::ui::SemanticElement;
using platform::ui::TestDriver;

constexpr double margin = 8; // the popover keeps this far from the visible frame's edges

struct Page {
    const char* name;
    std::function<testkit::Scene()> scene;
    bool allSwitches;
    std::vector<std::string> footer; // the labels or texts at the page's foot, in order
    Size shortScreen;                // a main display too short for the page
};

void PrintTo(const Page& page, std::ostream* os) {
    *os << page.name;
}

const std::vector<std::string> homeFooter{"Run sheets", "Settings", "Quit Corvelane (puts everything back)"};

const Page pages[] = {
    {"idle", testkit::darkWithPlan, false, homeFooter, {1280, 720}},
    {"liveWithBanner", testkit::liveAfterRecovery, false, homeFooter, {1280, 720}},
    // The thirteen rows fit 720 points; a smaller recording resolution cuts them.
    {"allSwitches",
     testkit::allSwitches,
     true,
     {"Auto-off, hotkeys and which switches are pinned: Settings › Switches.", "Settings"},
     {1024, 576}},
};

class DropdownOnScreenTest : public testkit::MenuBarTest, public ::testing::WithParamInterface<Page> {
protected:
    // Opens the dropdown of `page` under the status item on a main display of `display` points.
    void open(const Page& page, Size display) {
        host->change(
            [&](platform::host::HostState& state) { state.displays.front().frame = Rect({}, display); });
        scene = page.scene();
        StageStore::setSharedForTesting(scene.store);
        controller = std::make_shared<StatusController>(
            server, [] { return platform::ui::View(PopoverView{StageStore::shared()}); },
            [] { return false; });
        controller->install(*scene.store);
        const Rect item = *controller->item->button().frameOnScreen();
        click(item.center());
        ASSERT_TRUE(controller->popover.isShown());
        if (page.allSwitches) { // opening turns the dropdown to its first page
            scene.store->setRoute(PopoverRoute::switches);
            controller->popover.contentDidChange();
        }
    }

    Rect window() { return controller->popover.window()->displayFrame(); }
    // The dropdown's elements, in its window's space (the arrow above the content).
    std::vector<SemanticElement> shown() {
        return TestDriver(*controller->popover.window()->contentHost()).elements();
    }
    // The same page laid out alone at its fitting height, moved down by the arrow.
    std::vector<SemanticElement> alone(double* height) {
        platform::ui::OffscreenHost reference(
            [s = scene.store] { return platform::ui::View(PopoverView{s}); },
            {.width = std::nullopt, .size = std::nullopt, .scale = 1});
        *height = reference.update().height;
        auto elements = TestDriver(reference).elements();
        for (auto& element : elements) {
            element.frame.origin.y += Popover::arrowHeight;
        }
        return elements;
    }
    void shoot(const std::string& name) {
        const std::filesystem::path folder = SCREEN_GALLERY_DIR;
        std::filesystem::create_directories(folder);
        const auto picture = Compositor(server).render(server.screens().front(), {.scale = 2});
        EXPECT_TRUE(platform::media::writePNG(picture, folder / (name + ".png")));
    }

    testkit::Scene scene;
    std::shared_ptr<StatusController> controller;
};

std::optional<SemanticElement> labelled(const std::vector<SemanticElement>& elements,
                                        const std::string& label) {
    for (const auto& element : elements) {
        if (element.label == label || element.text == label) {
            return element;
        }
    }
    return std::nullopt;
}

// Where the footer's first control is in the dump: what comes before it and after the header is
// the middle of the page.
std::size_t footerStart(const std::vector<SemanticElement>& elements, const Page& page) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].label == page.footer.front() || elements[i].text == page.footer.front()) {
            return i;
        }
    }
    return elements.size();
}

TEST_P(DropdownOnScreenTest, OnATallScreenItIsAsTallAsItsContentAndLaidOutAsAlone) {
    const Page& page = GetParam();
    open(page, {1920, 1200});
    double height = 0;
    const auto expected = alone(&height);
    EXPECT_NEAR(window().height(), height + Popover::arrowHeight, 0.5);
    const auto elements = shown();
    ASSERT_EQ(elements.size(), expected.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].label, expected[i].label);
        EXPECT_NEAR(elements[i].frame.minY(), expected[i].frame.minY(), 0.01) << expected[i].label;
        EXPECT_NEAR(elements[i].frame.minX(), expected[i].frame.minX(), 0.01) << expected[i].label;
    }
}

TEST_P(DropdownOnScreenTest, OnAShortScreenTheHeaderAndFooterStayAndTheMiddleScrolls) {
    const Page& page = GetParam();
    open(page, page.shortScreen);
    double height = 0;
    const auto expected = alone(&height);
    ASSERT_GT(height, page.shortScreen.height) << "the page would fit: nothing to show";
    // Down to the Dock, which it leaves clear.
    EXPECT_NEAR(window().maxY(), server.visibleFrame(window())->maxY() - margin, 0.5);
    EXPECT_LT(server.visibleFrame(window())->maxY(), page.shortScreen.height - margin);
    EXPECT_EQ(window().minY(), StatusBar::thickness);

    const auto before = shown();
    ASSERT_EQ(before.size(), expected.size());
    // The header sits where it would with room to spare.
    EXPECT_EQ(before.front().label, expected.front().label);
    EXPECT_NEAR(before.front().frame.minY(), expected.front().frame.minY(), 0.01);
    for (const auto& label : page.footer) {
        const auto control = labelled(before, label);
        ASSERT_TRUE(control) << label;
        EXPECT_GE(control->frame.minY(), before.front().frame.maxY()) << label;
        EXPECT_LE(control->frame.maxY(), window().height()) << label;
    }
    const std::size_t foot = footerStart(before, page);
    ASSERT_GT(foot, 1u);
    ASSERT_LT(foot, before.size());
    const double footerTop = before[foot].frame.minY();
    ASSERT_GT(before[foot - 1].frame.maxY(), footerTop) << "the page's last part starts out of view";
    shoot(std::string("dropdown-short-screen-") + page.name + "-light");

    // The wheel over the middle brings the page's end up to the footer.
    server.events().scrollWheel({window().midX(), window().midY()}, 0, 2000);
    // The store's next tick sizes the dropdown to its content again: the page stays scrolled.
    scene.store->demoAdvance(1, 1);
    controller->popover.contentDidChange();
    const auto after = shown();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_LE(after[foot - 1].frame.maxY(), footerTop);
    EXPECT_GT(after[foot - 1].frame.minY(), before.front().frame.maxY());
    EXPECT_EQ(after.front().frame, before.front().frame);
    EXPECT_EQ(after[foot].frame, before[foot].frame);
    host->change([](platform::host::HostState& state) {
        state.setPreference(".GlobalPreferences", "AppleInterfaceStyle", nlohmann::json("Dark"));
    });
    shoot(std::string("dropdown-short-screen-") + page.name + "-scrolled-dark");
}

INSTANTIATE_TEST_SUITE_P(Pages, DropdownOnScreenTest, ::testing::ValuesIn(pages),
                         [](const ::testing::TestParamInfo<Page>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace corvelane
