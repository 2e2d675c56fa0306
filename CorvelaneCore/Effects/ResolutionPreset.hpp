#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvelane {

// A display size a show can switch the main display to, in pixels. Any size may be stored.
struct ResolutionPreset {
    std::int64_t width = 0;
    std::int64_t height = 0;

    // "1920x1080": identifies the preset in lists.
    std::string id() const;
    // "1920 × 1080".
    std::string label() const;
    // The sizes offered for choice, smallest first.
    static const std::vector<ResolutionPreset>& common();

    friend bool operator==(const ResolutionPreset&, const ResolutionPreset&) = default;
};

template <class J>
void to_json(J& j, const ResolutionPreset& preset) {
    j = J::object();
    jsoncodec::put(j, "width", preset.width);
    jsoncodec::put(j, "height", preset.height);
}

template <class J>
void from_json(const J& j, ResolutionPreset& preset) {
    preset.width = jsoncodec::required<std::int64_t>(j, "width");
    preset.height = jsoncodec::required<std::int64_t>(j, "height");
}

} // namespace corvelane

template <>
struct std::hash<corvelane::ResolutionPreset> {
    std::size_t operator()(const corvelane::ResolutionPreset& preset) const noexcept {
        return std::hash<std::int64_t>{}(preset.width) * 31 + std::hash<std::int64_t>{}(preset.height);
    }
};
