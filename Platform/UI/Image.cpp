/*
 * Builds image leaves and answers their layout size. Each constructor wraps the shared picture in
 * an ImageNode through makeImage. resizable() and aspectRatio() build new leaves from the kept
 * picture and flag instead of changing this one. imageSize turns a node and a proposal into the
 * image's size.
 */
#include "Platform/UI/Image.hpp"

#include "Platform/UI/Node.hpp"

#include <algorithm>

namespace platform::ui {

namespace {

View makeImage(ImageNode node) {
    return View(std::make_shared<const Node>(Node{std::move(node), View(std::shared_ptr<const Node>())}));
}

} // namespace

ImageView::ImageView(media::Picture picture)
    : ImageView(std::make_shared<const media::Picture>(std::move(picture)), false) {}

// A null picture is replaced by an empty Picture, so imageSize always has an object to read the
// size from.
ImageView::ImageView(std::shared_ptr<const media::Picture> picture)
    : ImageView(picture ? std::move(picture) : std::make_shared<const media::Picture>(), false) {}

ImageView::ImageView(std::shared_ptr<const media::Picture> picture, bool resizable)
    : View(makeImage(ImageNode{picture, resizable, std::nullopt})), picture_(std::move(picture)),
      resizable_(resizable) {}

ImageView ImageView::resizable() const {
    return ImageView(picture_, true);
}

// Returns a plain View, so a content mode is the last step: nothing on ImageView can be chained
// after it.
View ImageView::aspectRatio(ContentMode mode) const {
    return makeImage(ImageNode{picture_, resizable_, mode});
}

Size imageSize(const ImageNode& image, std::optional<double> width, std::optional<double> height) {
    const Size natural{double(image.picture->width()), double(image.picture->height())};
    if (!image.resizable) {
        return natural;
    }
    // With no content mode, or a picture with a zero side, each proposed side is taken as is
    // (stretched) and an unproposed side keeps its natural length.
    if (!image.mode || natural.width <= 0 || natural.height <= 0) {
        return {width.value_or(natural.width), height.value_or(natural.height)};
    }
    if (!width && !height) {
        return natural;
    }
    // With one side proposed, that side's scale is used for both. E.g. natural 200 × 100 and width
    // 50 give 0.25, so 50 × 25. With both, 50 × 50 gives sx 0.25 and sy 0.5: fit takes 0.25 (50 ×
    // 25), fill takes 0.5 (100 × 50).
    const double sx = width ? *width / natural.width : *height / natural.height;
    const double sy = height ? *height / natural.height : sx;
    const double s = *image.mode == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
    return {natural.width * s, natural.height * s};
}

} // namespace platform::ui
