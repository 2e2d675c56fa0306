#include "Corvelane/DesignKit/Proscenium.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;

View header(double open, double lit) {
    return Proscenium(open, lit, 148, Text("On the stage"), Text("On the curtain"));
}

TEST(Proscenium, TakesTheOfferedWidthAndItsOwnHeight) {
    for (const double width : {360.0, 120.0}) {
        OffscreenHost host(
            [] { return header(0.42, 0.45); },
            {.width = width, .size = std::nullopt, .scale = 1, .colorScheme = ColorScheme::light});
        EXPECT_EQ(host.update(), (Size{width, 148}));
    }
}

TEST(Proscenium, ShowsTheFrontWhileClosedAndTheStageOnceOpenPastThreshold) {
    struct Case {
        double open;
        bool stage, front;
    };
    for (const auto& c : {Case{0, false, true}, Case{0.04, false, true}, Case{0.05, false, false},
                          Case{0.3, false, false}, Case{0.42, true, false}, Case{1, true, false}}) {
        SCOPED_TRACE(c.open);
        OffscreenHost host(
            [c] { return header(c.open, 0); },
            {.width = 360, .size = std::nullopt, .scale = 1, .colorScheme = ColorScheme::light});
        TestDriver driver(host);
        host.update();
        EXPECT_EQ(driver.find("On the stage").has_value(), c.stage) << driver.dump();
        EXPECT_EQ(driver.find("On the curtain").has_value(), c.front) << driver.dump();
    }
}

TEST(Proscenium, LooksTheSameUnderEitherAppearance) {
    auto render = [](ColorScheme scheme) {
        OffscreenHost host([] { return header(0.42, 0.45); },
                           {.width = 360, .size = std::nullopt, .scale = 1, .colorScheme = scheme});
        return host.render();
    };
    const Image light = render(ColorScheme::light);
    const Image dark = render(ColorScheme::dark);
    ASSERT_EQ(light.pixelHeight(), dark.pixelHeight());
    const size_t bytes =
        static_cast<size_t>(cairo_image_surface_get_stride(light.surface()) * light.pixelHeight());
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(light.surface()),
                          cairo_image_surface_get_data(dark.surface()), bytes),
              0);
}

} // namespace
} // namespace corvelane
