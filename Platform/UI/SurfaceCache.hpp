#pragma once

#include "Foundation/Geometry.hpp"

#include <cairo.h>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform::ui {

using base::Point;

// Rendered surfaces kept between frames under a byte key; when full, the least recently used one
// is dropped to make room for a new one.
class SurfaceCache {
public:
    struct Entry {
        cairo_surface_t* surface;
        Point corner; // where the surface's top-left sits, for callers that place it
    };

    explicit SurfaceCache(std::size_t capacity) : capacity_(capacity) {}
    ~SurfaceCache();
    SurfaceCache(const SurfaceCache&) = delete;
    SurfaceCache& operator=(const SurfaceCache&) = delete;

    // The entry kept under `key`, made by `make()` (returning an Entry that the cache then owns)
    // when there is none.
    template <typename Make>
    const Entry& get(std::string key, Make&& make) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            if (entries_.size() >= capacity_) {
                evictOldest();
            }
            it = entries_.emplace(std::move(key), Slot{make(), 0}).first;
        }
        it->second.used = ++uses_;
        return it->second.entry;
    }

    // Appends the bytes of `v` to a key.
    static void put(std::string& key, double v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }

private:
    struct Slot {
        Entry entry;
        std::uint64_t used;
    };

    void evictOldest();

    std::size_t capacity_;
    std::unordered_map<std::string, Slot> entries_;
    std::uint64_t uses_ = 0;
};

} // namespace platform::ui
