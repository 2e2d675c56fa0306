#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/UI/Color.hpp"

#include <cairo.h>
#include <memory>

namespace corvelane {

// A picture scaled to cover the whole view, centred, the overflow cut off; the fallback colour
// wherever there is no picture.
class ImageFillView {
public:
    explicit ImageFillView(Size size) : size(size) {}

    Size size;
    std::shared_ptr<const platform::media::Picture> image;
    platform::ui::RGBA fallback{0, 0, 0, 1};

    // Draws into `cr`, whose user space is this view's points.
    void draw(cairo_t* cr) const;
};

} // namespace corvelane
