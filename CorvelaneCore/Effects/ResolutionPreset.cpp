/*
 * Names screen resolutions by width and height and offers a fixed list of common ones.
 */
#include "CorvelaneCore/Effects/ResolutionPreset.hpp"

namespace corvelane {

// A plain key such as "1920x1080"; label() uses a multiplication sign for display.
std::string ResolutionPreset::id() const {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string ResolutionPreset::label() const {
    return std::to_string(width) + " × " + std::to_string(height);
}

const std::vector<ResolutionPreset>& ResolutionPreset::common() {
    // Built once on first call, then shared; ordered from smallest to largest.
    static const std::vector<ResolutionPreset> presets{{1280, 720}, {1440, 900}, {1920, 1080}, {2560, 1440}};
    return presets;
}

} // namespace corvelane
