#pragma once

#include "Platform/UI/GradientCache.hpp"
#include "Platform/UI/ShadowCache.hpp"
#include "Platform/UI/SymbolPainter.hpp"

namespace platform::ui {

// What drawing keeps between frames, owned by the host that draws: rendered gradients, blurred
// shadows of plain shapes, shaped symbol glyphs.
struct RenderCaches {
    GradientCache gradients;
    ShadowCache shadows;
    SymbolPainter symbols;
};

} // namespace platform::ui
