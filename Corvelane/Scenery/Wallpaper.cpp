/*
 * Finds a screen's desktop picture through the host workspace and makes shrunk, blurred copies of
 * pictures. image gives nothing for a screen without a display ID, when the workspace gives no
 * path, or when the path is missing or is a folder. blurred shrinks only when maxSideScale comes
 * out below 1, and it multiplies the blur radius by that same scale.
 */
#include "Corvelane/Scenery/Wallpaper.hpp"

#include "Platform/Host/Workspace.hpp"
#include "Platform/Media/Blur.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Media/Scaling.hpp"

#include <filesystem>

namespace corvelane::Wallpaper {

namespace media = platform::media;

PicturePtr image(MacContext& mac, const platform::screen::Screen& screen) {
    if (!screen.displayID) {
        return nullptr;
    }
    const auto path = platform::host::Workspace(mac.host()).desktopImagePath(*screen.displayID);
    std::error_code error;
    if (!path || !std::filesystem::exists(*path, error) || std::filesystem::is_directory(*path, error)) {
        return nullptr;
    }
    auto picture = media::loadPicture(*path);
    return picture ? std::make_shared<const media::Picture>(std::move(*picture)) : nullptr;
}

PicturePtr blurred(const media::Picture& image, double radius, double maxSide) {
    if (image.isEmpty()) {
        return nullptr;
    }
    const double scale = media::maxSideScale(
        {static_cast<double>(image.width()), static_cast<double>(image.height())}, maxSide);
    return std::make_shared<const media::Picture>(
        media::gaussianBlur(scale < 1 ? media::fittingMaxSide(image, maxSide) : image, scale * radius));
}

} // namespace corvelane::Wallpaper
