#pragma once

#include "Platform/UI/Color.hpp"

#include <cstdint>

namespace corvelane {

// The colour as 0xRRGGBB in sRGB, alpha dropped; a dynamic colour gives its light value.
// Channels outside 0…1 are clamped; a channel that is not a number gives black.
std::uint32_t hexValue(const platform::ui::Color& color);

} // namespace corvelane
