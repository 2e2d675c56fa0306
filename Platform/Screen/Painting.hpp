#pragma once

// Drawing helpers the emulated screen's own chrome shares (menu bar, Dock, window frames).

#include "Platform/Screen/Screen.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"

#include <string>

typedef struct _cairo cairo_t;

namespace platform::screen::painting {

void setSource(cairo_t* cr, const ui::RGBA& color);
void roundedRectangle(cairo_t* cr, const Rect& rect, double radius);

// One line of plain text in a font of the kit.
Size textSize(const std::string& text, const ui::Font& font);
void drawText(cairo_t* cr, const std::string& text, const ui::Font& font, Point topLeft, const ui::RGBA& ink);

// A system symbol (by its name in the kit's symbol registry) at a point size; an unknown name has
// no size and draws nothing.
Size symbolSize(const std::string& name, double size);
void drawSymbol(cairo_t* cr, const std::string& name, double size, Point topLeft, const ui::RGBA& ink);

} // namespace platform::screen::painting
