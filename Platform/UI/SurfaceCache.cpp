/*
 * Implements the cache's eviction and cleanup. Each slot stores the use count of its last read,
 * and the smallest count marks the entry to drop. The byte tally grows in get() and shrinks only
 * when an entry is evicted.
 */
#include "Platform/UI/SurfaceCache.hpp"

#include <algorithm>

namespace platform::ui {

SurfaceCache::~SurfaceCache() {
    for (auto& [key, slot] : entries_) {
        cairo_surface_destroy(slot.entry.surface);
    }
}

std::size_t SurfaceCache::bytes(cairo_surface_t* surface) {
    return std::size_t(cairo_image_surface_get_stride(surface)) *
           std::size_t(cairo_image_surface_get_height(surface));
}

bool SurfaceCache::evictOldest(std::uint64_t spared) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.used < b.second.used;
    });
    // An entry used at or after `spared` belongs to the current drawing and is kept. The default
    // UINT64_MAX spares nothing.
    if (oldest == entries_.end() || oldest->second.used >= spared) {
        return false;
    }
    bytes_ -= bytes(oldest->second.entry.surface);
    cairo_surface_destroy(oldest->second.entry.surface);
    entries_.erase(oldest);
    return true;
}

void SurfaceCache::trim() {
    // Stops once under budget or when the oldest entry is spared, so the cache can stay over
    // budget.
    while (bytes_ > budget_ && evictOldest(drawingStart_)) {
    }
}

} // namespace platform::ui
