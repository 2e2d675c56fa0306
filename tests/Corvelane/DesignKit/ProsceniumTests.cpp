/*
 * Checks the proscenium header's layout, which content it shows at which opening, and its pixels.
 * header wraps Proscenium with two labelled Text views, so a TestDriver can tell whether the stage
 * or the front is present. shapeFrames walks the laid-out RenderNode tree depth first and collects
 * the frame of every shape node, so panel, pelmet and lamp geometry can be checked by frame size
 * and position.
 */
#include "Corvelane/DesignKit/Proscenium.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/Tree.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace corvelane {
namespace {

using namespace platform::ui;

// The header is always 148 points tall, with labelled texts standing in for the stage and curtain
// content.
View header(double open, double lit) {
    return Proscenium(open, lit, 148, Text("On the stage"), Text("On the curtain"));
}

TEST(Proscenium, TakesTheOfferedWidthAndItsOwnHeight) {
    for (const double width : {360.0, 120.0}) {
        OffscreenHost host(
            [] { return header(0.42, 0.45); },
            {.width = width, .size = std::nullopt, .scale = 1, .colorScheme = ColorScheme::light});
        // At both 360 and 120 points the header takes the offered width and keeps its 148-point
        // height.
        EXPECT_EQ(host.update(), (Size{width, 148}));
    }
}

TEST(Proscenium, ShowsTheFrontWhileClosedAndTheStageOnceOpenPastThreshold) {
    struct Case {
        double open;
        bool stage, front;
    };
    // Across these openings the front shows only at 0 and 0.04, the stage only from 0.42 up, and
    // at 0.05 and 0.3 neither text is found.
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
    // The heights must match before the byte comparison, or the two buffers could differ in
    // length.
    ASSERT_EQ(light.pixelHeight(), dark.pixelHeight());
    const size_t bytes =
        static_cast<size_t>(cairo_image_surface_get_stride(light.surface()) * light.pixelHeight());
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(light.surface()),
                          cairo_image_surface_get_data(dark.surface()), bytes),
              0);
}

// Frames of every filled or stroked shape in the laid-out tree.
void shapeFrames(const RenderNode& node, std::vector<Rect>& out) {
    // Depth-first order puts shapes in tree order, which the front and back panel checks below
    // depend on.
    if (node.as<ShapeNode>()) {
        out.push_back(node.frame);
    }
    for (const auto& child : node.children) {
        shapeFrames(*child, out);
    }
}

TEST(Proscenium, PlacesPanelsPelmetAndElevenEvenlySpreadLampsWhereTheyBelong) {
    for (const double open : {0.0, 0.42, 1.0}) {
        SCOPED_TRACE(open);
        OffscreenHost host(
            [open] { return header(open, 1).padding(10); },
            {.width = 380, .size = std::nullopt, .scale = 1, .colorScheme = ColorScheme::light});
        host.update();
        std::vector<Rect> frames;
        shapeFrames(host.tree(), frames);
        const auto where = [&](auto pred) {
            std::vector<Rect> found;
            std::copy_if(frames.begin(), frames.end(), std::back_inserter(found), pred);
            return found;
        };
        // The panel width shrinks as the curtain opens, down to a 26-point floor. At 0.42 it is
        // 180 × (1 − 0.336) = 119.52 points; at 1 it is 36.
        const double panel = std::max(26.0, 180 * (1 - 0.8 * open));
        const auto panels = where([&](const Rect& r) {
            return std::abs(r.width() - panel) < 1e-6 && r.height() == 148 && r.minY() == 10;
        });
        // Each panel is its fold fill, its shading and its tie-back mask, all in the panel's frame.
        ASSERT_EQ(panels.size(), 6u);
        for (const Rect& r : panels) {
            // Panels sit at either side: the left edge at the 10-point padding, the right at 10 +
            // 360 = 370.
            EXPECT_TRUE(r.minX() == 10 || std::abs(r.maxX() - 370) < 1e-6) << r.minX();
        }
        EXPECT_EQ(panels.front().minX(), 10);
        EXPECT_NEAR(panels.back().maxX(), 370, 1e-6);
        // The pelmet: its swag fill, and its edge line lifted half a point.
        EXPECT_EQ(where([](const Rect& r) { return r == Rect(10, 10, 360, 20); }).size(), 1u);
        EXPECT_EQ(where([](const Rect& r) { return r == Rect(10, 9.5, 360, 20); }).size(), 1u);

        const auto lamps = where([](const Rect& r) { return r.width() == 9 && r.height() == 3; });
        ASSERT_EQ(lamps.size(), 11u);
        // Eleven 9-point lamps leave twelve equal gaps: (360 − 99) / 12 = 21.75 points. Lamp i
        // starts at 31.75 + 30.75 × i, and the last ends 21.75 points short of 370.
        const double gap = (360 - 11 * 9) / 12.0;
        for (size_t i = 0; i < lamps.size(); ++i) {
            EXPECT_NEAR(lamps[i].minX(), 10 + gap + i * (9 + gap), 1e-6) << i;
            // Each lamp's bottom edge is at 155, 3 points above the header's lower edge.
            EXPECT_NEAR(lamps[i].maxY(), 10 + 148 - 3, 1e-6) << i;
        }
    }
}

} // namespace
} // namespace corvelane
