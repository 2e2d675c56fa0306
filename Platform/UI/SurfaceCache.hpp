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
// is dropped to make room for a new one. Past a budget of pixel bytes, trim() gives back the least
// recently used ones that the drawing under way has not used (a shape that changes every frame
// leaves a new surface behind each time).
class SurfaceCache {
public:
    struct Entry {
        cairo_surface_t* surface;
        Point corner; // where the surface's top-left sits, for callers that place it
    };

    SurfaceCache(std::size_t capacity, std::size_t budget) : capacity_(capacity), budget_(budget) {}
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
            bytes_ += bytes(it->second.entry.surface);
        }
        it->second.used = ++uses_;
        return it->second.entry;
    }

    // Starts a drawing: what it uses is spared by the next trim().
    void beginDrawing() { drawingStart_ = uses_ + 1; }
    // Drops the least recently used surfaces until the rest fit the budget, sparing those the drawing
    // since beginDrawing() used.
    void trim();

    // Appends the bytes of `v` to a key.
    static void put(std::string& key, double v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }

private:
    struct Slot {
        Entry entry;
        std::uint64_t used;
    };

    static std::size_t bytes(cairo_surface_t* surface);
    // Drops the least recently used entry, unless it was used at or after `spared`; false if not.
    bool evictOldest(std::uint64_t spared = UINT64_MAX);

    std::size_t capacity_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t drawingStart_ = 0;
    std::unordered_map<std::string, Slot> entries_;
    std::uint64_t uses_ = 0;
};

} // namespace platform::ui
