/*
 * Builds the sentence shown for a found source and hashes all three fields so sources can key
 * unordered containers.
 */
#include "CorvelaneCore/Stage/CaptureSource.hpp"

namespace corvelane {

std::string CaptureSource::sentence() const {
    std::string text = name;
    text += ' ';
    text += verb(kind);
    return text;
}

} // namespace corvelane

std::size_t
std::hash<corvelane::CaptureSource>::operator()(const corvelane::CaptureSource& source) const noexcept {
    std::size_t seed = std::hash<std::string>{}(source.bundleID);
    // Mixes each field into the seed in turn; these are the three fields that operator== compares.
    seed ^= std::hash<std::string>{}(source.name) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= static_cast<std::size_t>(source.kind) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
