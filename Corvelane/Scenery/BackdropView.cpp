/*
 * Builds the backdrop view for a style. background picks one layer by kind, and isDimmed adds a
 * black veil for picture and wallpaper. BackdropView stacks them in a frame that grows to whatever
 * it is offered. The mesh kind, and a picture kind whose path is missing or fails to load, fall
 * through to MeshBackdrop with the padded palette.
 */
#include "Corvelane/Scenery/BackdropView.hpp"

#include "Corvelane/Scenery/MeshBackdrop.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/UI/Image.hpp"

#include <cmath>
#include <numbers>

namespace corvelane {

using namespace platform::ui;
namespace media = platform::media;

namespace {

// Angle 0 runs left to right and 90 bottom to top (y grows downwards in unit points).
LinearGradient angledGradient(const Color& from, const Color& to, double degrees) {
    const double theta = degrees * std::numbers::pi / 180;
    // Start and end are opposite points on a circle of radius 0.5 around the centre: at 0 degrees
    // start is (0, 0.5) and end is (1, 0.5); at 90 degrees end is (0.5, 0), the top.
    const UnitPoint start{0.5 + 0.5 * std::cos(theta + std::numbers::pi),
                          0.5 - 0.5 * std::sin(theta + std::numbers::pi)};
    const UnitPoint end{0.5 + 0.5 * std::cos(theta), 0.5 - 0.5 * std::sin(theta)};
    return LinearGradient{Gradient::colors({from, to}), start, end};
}

View filled(std::shared_ptr<const media::Picture> picture) {
    return ImageView(std::move(picture)).resizable().scaledToFill();
}

View background(const BackdropStyle& style, const std::vector<Color>& c,
                std::shared_ptr<const media::Picture> wallpaper) {
    switch (style.kind) {
    case BackdropStyle::Kind::color:
        // c comes from backdropPalette, which pads it to at least four colours, so c[0] and c[1]
        // are always in range.
        return View(c[0]);
    case BackdropStyle::Kind::gradient:
        return View(angledGradient(c[0], c[1], style.angle));
    case BackdropStyle::Kind::mesh:
        break;
    case BackdropStyle::Kind::picture:
        if (style.picturePath) {
            if (auto picture = media::loadPicture(*style.picturePath)) {
                return filled(std::make_shared<const media::Picture>(std::move(*picture)));
            }
        }
        break;
    case BackdropStyle::Kind::wallpaper:
        if (wallpaper) {
            return filled(std::move(wallpaper));
        }
        // A wallpaper kind with no blurred picture gets a fixed grey top-to-bottom gradient, not
        // the palette.
        return View(LinearGradient{Gradient::colors({Color::rgb(58 / 255.0, 58 / 255.0, 68 / 255.0),
                                                     Color::rgb(23 / 255.0, 23 / 255.0, 28 / 255.0)}),
                                   UnitPoint::top, UnitPoint::bottom});
    }
    return MeshBackdrop(c);
}

bool isDimmed(BackdropStyle::Kind kind) {
    return kind == BackdropStyle::Kind::picture || kind == BackdropStyle::Kind::wallpaper;
}

} // namespace

View BackdropView(const BackdropStyle& style, std::shared_ptr<const media::Picture> wallpaper) {
    std::vector<View> layers{background(style, backdropPalette(style), std::move(wallpaper))};
    if (isDimmed(style.kind)) {
        // style.dim is the veil's opacity over the picture.
        layers.push_back(View(Color::black.opacity(style.dim)));
    }
    // Takes exactly the screen it is offered, with a filled picture centred and running past it.
    return ZStack(std::move(layers))
        .frame(FrameLimits{.minWidth = 0, .maxWidth = infinity, .minHeight = 0, .maxHeight = infinity});
}

} // namespace corvelane
