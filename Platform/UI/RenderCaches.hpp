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

    // Bracket one drawing: afterwards the caches give back what is past their budgets and the
    // drawing did not use.
    void beginDrawing() {
        gradients.beginDrawing();
        shadows.beginDrawing();
    }
    void endDrawing() {
        gradients.endDrawing();
        shadows.endDrawing();
    }
};

} // namespace platform::ui
