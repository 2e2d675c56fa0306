/*
 * Builds the faces only snapshots need: a pointer spotlight rendered into a picture, that
 * spotlight layered over a wallpaper backdrop, and a grid of six backdrop previews. Every backdrop
 * comes from preset, which starts from the standard style and changes only the kind and colours.
 * As a result, the scene and the grid share all other backdrop settings.
 */
#include "Corvelane/Snapshots/SnapshotViews.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Scenery/SpotlightView.hpp"
#include "Corvelane/Settings/BackdropPreview.hpp"
#include "Corvelane/Snapshots/Snapshotter.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/UI/Image.hpp"

#include <cmath>

namespace corvelane::Snapshotter {

using namespace platform::ui;

namespace {

// The snapshots' pixels per point.
constexpr double spotlightScale = 2;

// The standard style in another kind and colours.
BackdropStyle preset(BackdropStyle::Kind kind, std::vector<std::uint32_t> colors) {
    auto style = BackdropStyle::standard();
    style.kind = kind;
    style.colors = std::move(colors);
    return style;
}

} // namespace

View spotlight(Size size, Point pointer) {
    SpotlightView view(size);
    view.radius = 90;
    view.pointer = pointer;
    // The picture has spotlightScale pixels per point, so a 720 × 420 screen becomes 1440 × 840
    // pixels. The cairo_scale inside lets view.draw work in points, and the resizable image view
    // shows it back at the point size.
    auto picture = std::make_shared<const platform::media::Picture>(
        platform::media::Picture::drawn(int(std::lround(size.width * spotlightScale)),
                                        int(std::lround(size.height * spotlightScale)), [&view](cairo_t* cr) {
                                            cairo_scale(cr, spotlightScale, spotlightScale);
                                            view.draw(cr);
                                        }));
    return ImageView(std::move(picture)).resizable().frame(size.width, size.height);
}

View spotlightScene() {
    const Size size{720, 420};
    // The spotlight, listed second, lies over the backdrop; its pointer at (380, 210) sits near
    // the middle of the 720 × 420 frame.
    return ZStack({BackdropPreview(preset(BackdropStyle::Kind::wallpaper, BackdropStyle::footlights()),
                                   demoPreviewWallpaper()),
                   spotlight(size, {380, 210})})
        .frame(size.width, size.height);
}

View backdropGrid() {
    using Kind = BackdropStyle::Kind;
    // By position: the palette table keeps Velvet, Matinee and Gel blue second, third and sixth.
    const auto& palettes = BackdropStyle::palettes();
    // palettes.at throws std::out_of_range if the table holds fewer than six palettes.
    const std::vector<BackdropStyle> presets{
        preset(Kind::mesh, BackdropStyle::footlights()),
        preset(Kind::mesh, palettes.at(1).colors),
        preset(Kind::mesh, palettes.at(2).colors),
        preset(Kind::gradient, palettes.at(5).colors),
        preset(Kind::color, {0x1B1B1D}),
        preset(Kind::wallpaper, BackdropStyle::footlights()),
    };
    std::vector<View> cells;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // Each cell's id is its position, so the six previews keep distinct identities in the
        // grid.
        cells.push_back(
            BackdropPreview(presets[i], demoPreviewWallpaper()).frame(300, 190).id(std::int64_t(i)));
    }
    // Three fixed 300-point columns with 12 points between them take 924 points across, so the six
    // cells fill two rows of three.
    const GridItem column = GridItem::fixed(300).withSpacing(12);
    return LazyVGrid({column, column, column}, GridOptions{HorizontalAlignment::center, 12}, std::move(cells))
        .padding(16)
        .background(Theme::stageBlack);
}

} // namespace corvelane::Snapshotter
