#include "Platform/UI/SurfaceCache.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::ui;

TEST(SurfaceCache, MakesOnceAndDropsTheLeastRecentlyUsedWhenFull) {
    SurfaceCache cache(2, 1 << 20);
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

TEST(SurfaceCache, PastItsBudgetGivesBackWhatTheDrawingUnderWayDidNotUse) {
    SurfaceCache cache(10, 600); // room for two 16 × 16 masks of 256 bytes
    std::vector<std::string> made;
    auto get = [&](const std::string& key) {
        cache.get(key, [&] {
            made.push_back(key);
            return SurfaceCache::Entry{cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16), Point{}};
        });
    };
    cache.beginDrawing();
    for (const char* key : {"a", "b", "c"}) {
        get(key);
    }
    cache.trim(); // over budget, but all three were used by this drawing
    get("a");
    cache.beginDrawing();
    get("d");
    cache.trim(); // drops "b" and "c", the least recently used, until two are left
    cache.beginDrawing();
    for (const char* key : {"a", "d", "c"}) {
        get(key);
    }
    EXPECT_EQ(made, (std::vector<std::string>{"a", "b", "c", "d", "c"}));
}
