#pragma once

#include "OstrelKit/Ostrel/BrandStore.hpp"
#include "Platform/Media/Picture.hpp"

#include <vector>

namespace ostrel {

// Draws one movie frame into `canvas`, replacing what it held: the backdrop as a gradient from the
// top edge (first colour) to the bottom edge (last colour), one colour filling it all and none
// leaving it clear, then the captured windows scaled over the whole canvas.
void drawDemoFrame(platform::media::Picture& canvas, const std::vector<Color>& backdrop,
                   const platform::media::Picture& windows);

} // namespace ostrel
