#include "Platform/UI/SurfaceCache.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::ui;

TEST(SurfaceCache, MakesOnceAndDropsTheLeastRecentlyUsedWhenFull) {
    SurfaceCache cache(2);
    std::vector<std::string> made;
    auto get = [&](const std::string& key) {
        return cache
            .get(key,
                 [&] {
                     made.push_back(key);
                     return SurfaceCache::Entry{cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1),
                                                Point{1, 2}};
                 })
            .corner;
    };
    get("a");
    get("b");
    EXPECT_EQ(get("a"), (Point{1, 2})); // kept: made once, and now the most recent
    get("c");                           // full: drops "b", the least recently used
    get("a");
    get("b");
    EXPECT_EQ(made, (std::vector<std::string>{"a", "b", "c", "b"}));
}
