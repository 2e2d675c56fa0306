/*
 * Builds a new picture turned upright for EXIF orientations 2 to 8, reading each output pixel from
 * the source pixel it maps to.
 */
#include "Platform/Media/ExifOrientation.hpp"

namespace platform::media {

Picture applyingExifOrientation(Picture picture, int orientation) {
    // Orientation 1, out-of-range values and empty pictures return the input as it is.
    if (orientation < 2 || orientation > 8 || picture.isEmpty()) {
        return picture;
    }
    const int w = picture.width();
    const int h = picture.height();
    // Orientations 5 to 8 swap the sides.
    const bool swaps = orientation >= 5;
    // For orientations 5 to 8, the result's width is the source's height.
    Picture result(swaps ? h : w, swaps ? w : h);
    for (int y = 0; y < result.height(); ++y) {
        auto row = result.row(y);
        for (int x = 0; x < result.width(); ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                // This is a transpose: output (x, y) reads source (y, x).
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                // For a 4 by 3 source the result is 3 wide, and output (0, 0) reads source (0, 2),
                // the bottom-left pixel.
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            }
            row[x] = picture.pixel(sx, sy);
        }
    }
    return result;
}

} // namespace platform::media
