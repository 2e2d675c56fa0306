#pragma once

#include "Platform/Media/Picture.hpp"
#include "Platform/UI/View.hpp"

#include <memory>

namespace platform::ui {

// How a resizable image meets the room it is offered: `fit` shows all of it, `fill` covers the
// room and runs past it on one axis. Either way it keeps its aspect ratio.
enum class ContentMode { fit, fill };

// A picture drawn as a leaf (`Image` names the off-screen host's rendered result, so the leaf is
// built by this class's constructor). As it is, it takes its pixel size in points; once resizable it takes
// the room it is offered (stretched), or with a content mode, the largest (fit) or smallest (fill)
// size of its own aspect ratio that meets that room. It never clips: a filled image runs past the
// frame of its parent unless the parent clips it.
class ImageView : public View {
public:
    explicit ImageView(media::Picture picture);
    // Shares the pixels with the caller, for large pictures shown in views that are rebuilt often;
    // none draws nothing.
    explicit ImageView(std::shared_ptr<const media::Picture> picture);
    ImageView resizable() const;
    View aspectRatio(ContentMode mode) const;
    View scaledToFit() const { return aspectRatio(ContentMode::fit); }
    View scaledToFill() const { return aspectRatio(ContentMode::fill); }

private:
    ImageView(std::shared_ptr<const media::Picture> picture, bool resizable);
    std::shared_ptr<const media::Picture> picture_;
    bool resizable_;
};

} // namespace platform::ui
