#pragma once

#include "Platform/UI/OffscreenHost.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace corvelane::testing {

// Renders a view at a fixed size, writes it under the build tree as `name`.png for a person to
// look at, and hands the image back for pixel checks.
inline platform::ui::Image renderScenery(std::function<platform::ui::View()> view, platform::ui::Size size,
                                         const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = CORVELANE_SCENERY_RENDER_DIR;
    fs::create_directories(dir);
    platform::ui::OffscreenHost host(std::move(view), {.size = size, .scale = 1});
    platform::ui::Image image = host.render();
    EXPECT_TRUE(image.writePNG((dir / (name + ".png")).string())) << name;
    return image;
}

// Channels as 0-255 for readable expectations.
inline void expectColor(const platform::ui::RGBA& c, double r, double g, double b, const std::string& where,
                        double tolerance = 3) {
    EXPECT_NEAR(c.red * 255, r, tolerance) << where;
    EXPECT_NEAR(c.green * 255, g, tolerance) << where;
    EXPECT_NEAR(c.blue * 255, b, tolerance) << where;
}

} // namespace corvelane::testing
