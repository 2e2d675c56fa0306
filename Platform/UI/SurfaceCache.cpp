#include "Platform/UI/SurfaceCache.hpp"

#include <algorithm>

namespace platform::ui {

SurfaceCache::~SurfaceCache() {
    for (auto& [key, slot] : entries_) {
        cairo_surface_destroy(slot.entry.surface);
    }
}

void SurfaceCache::evictOldest() {
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.used < b.second.used;
    });
    if (oldest != entries_.end()) {
        cairo_surface_destroy(oldest->second.entry.surface);
        entries_.erase(oldest);
    }
}

} // namespace platform::ui
