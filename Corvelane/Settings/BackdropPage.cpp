/*
 * Builds the Backdrop settings page from the store's backdropStyle: a preview, a kind picker, one
 * section picked by the kind, and the "Try it" switch. Every control reads the store when the page
 * body is built and writes back through editSettings or bindSetting. The only page state is the
 * blurred wallpaper picture. In a live store, onAppear fills it from services.desktopPicture; a
 * demo store shows demoPreviewWallpaper instead. Helpers capture the store by pointer, so the
 * store must outlive the views they return.
 */
#include "Corvelane/Settings/BackdropPage.hpp"

#include "Corvelane/DesignKit/ColorHex.hpp"
#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Scenery/MeshBackdrop.hpp"
#include "Corvelane/Settings/BackdropPreview.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Platform/Media/Blur.hpp"
#include "Platform/Media/Scaling.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ColorWell.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/Slider.hpp"

#include <filesystem>

namespace corvelane {

using namespace platform::ui;
namespace media = platform::media;
using Kind = BackdropStyle::Kind;
using Wallpaper = std::shared_ptr<const media::Picture>;

namespace {

// Stands in for any colour slot the style lacks, both when a well reads past the list and when a
// write pads the list.
constexpr std::uint32_t fallbackColor = 0x15100D;
constexpr double previewBlur = 30;
constexpr double previewMaxSide = 700;
constexpr double previewHeight = 220;

// Number of wells paletteSection shows: 1 for color, 2 for gradient, and 4 for any other kind that
// reaches it, since those fall to default.
std::size_t wellCount(Kind kind) {
    switch (kind) {
    case Kind::color:
        return 1;
    case Kind::gradient:
        return 2;
    default:
        return 4;
    }
}

// Reading past the end of colors gives fallbackColor instead of failing. Writing past the end
// first pads the list so index exists: with two colours and index 3, slots 2 and 3 are pushed as
// fallbackColor, then slot 3 takes the pick.
Binding<Color> colorBinding(StageStore& store, std::size_t index) {
    // Both lambdas outlive this call, so they hold the store by pointer and need it to stay alive
    // as long as the binding does.
    StageStore* s = &store;
    return {[s, index] {
                const auto& colors = s->settings().backdropStyle.colors;
                return Color::hex(index < colors.size() ? colors[index] : fallbackColor);
            },
            [s, index](Color picked) {
                s->editSettings([&](StageSettings& settings) {
                    auto& colors = settings.backdropStyle.colors;
                    while (colors.size() <= index) {
                        colors.push_back(fallbackColor);
                    }
                    colors[index] = hexValue(picked);
                });
            }};
}

View paletteTile(StageStore& store, const BackdropStyle::Palette& palette) {
    // A tile counts as current only when the whole colour list equals the palette's, order and
    // length included, so after a single well edit no tile is marked.
    const bool current = store.settings().backdropStyle.colors == palette.colors;
    std::vector<Color> colors;
    for (const std::uint32_t c : palette.colors) {
        colors.push_back(Color::hex(c));
    }
    const auto tile = RoundedRectangle(6);
    const View swatch =
        MeshBackdrop(std::move(colors))
            .frame(std::nullopt, 34)
            .clipShape(tile)
            .overlay(current ? tile.strokeBorder(Theme::light, 2) : tile.strokeBorder(Theme::rule, 1));
    StageStore* s = &store;
    // The palette's colours are captured by value, so a tap writes that exact list regardless of
    // what the palette reference later holds.
    return Button(
               [s, colors = palette.colors] {
                   s->editSettings([&](StageSettings& settings) { settings.backdropStyle.colors = colors; });
               },
               VStack({HorizontalAlignment::leading, 4},
                      {swatch, Text(palette.name).font(Theme::Typo::small).foregroundStyle(Theme::ink2)}))
        .buttonStyle(PlainButtonStyle())
        .accessibilityLabel("Palette " + palette.name)
        .id(palette.name);
}

// Lays every palette out in a three-column grid, with a row of colour wells below it. For the
// gradient kind, an angle slider from 0 to 360 follows the wells.
View paletteSection(StageStore& store) {
    const Kind kind = store.settings().backdropStyle.kind;
    std::vector<View> tiles;
    for (const auto& palette : BackdropStyle::palettes()) {
        tiles.push_back(paletteTile(store, palette));
    }
    const GridItem column = GridItem::flexible(10).withSpacing(8);
    std::vector<View> wells;
    // kind is fixed for this build, so the loop runs wellCount(kind) times, e.g. twice for
    // gradient.
    for (std::size_t i = 0; i < wellCount(kind); ++i) {
        wells.push_back(ColorWell("Colour " + std::to_string(i + 1), colorBinding(store, i)));
    }
    // The singular label goes only with the color kind, the one kind that shows a single well.
    wells.push_back(Text(kind == Kind::color ? "Colour" : "Colours")
                        .font(Theme::Typo::small)
                        .foregroundStyle(Theme::ink3));
    wells.push_back(Spacer());
    // Only the gradient kind gets the angle slider in this section.
    if (kind == Kind::gradient) {
        wells.push_back(Text("Angle").font(Theme::Typo::small).foregroundStyle(Theme::ink2));
        wells.push_back(Slider("Angle",
                               bindSetting(
                                   store, [](auto& s) -> auto& { return s.backdropStyle.angle; }),
                               0, 360)
                            .frame(140, std::nullopt));
    }
    return SettingsSection("Palette", std::nullopt,
                           {VStack({HorizontalAlignment::leading, Theme::Space::m},
                                   {LazyVGrid({column, column, column},
                                              GridOptions{HorizontalAlignment::center, 8}, std::move(tiles)),
                                    HStack({VerticalAlignment::center, Theme::Space::m}, std::move(wells))})
                                .padding(14)});
}

// Shared by the picture and wallpaper sections, with dim ranging from 0 to 0.6. Both callers pass
// last as true because the row ends their section.
View dimRow(StageStore& store, bool last) {
    return SettingRow("Darken", "So windows stand out.", "circle.lefthalf.filled", last,
                      Slider("Darken",
                             bindSetting(
                                 store, [](auto& s) -> auto& { return s.backdropStyle.dim; }),
                             0, 0.6)
                          .frame(180, std::nullopt));
}

// Returns nullopt only when a path is set and that file exists; otherwise it returns the note
// shown under the picture row.
std::optional<std::string> pictureProblem(const BackdropStyle& style) {
    if (!style.picturePath) {
        return "Until you choose one, the mesh is used.";
    }
    // The error_code overload does not throw. If the check itself fails, exists returns false, so
    // an unreadable path is reported as missing too.
    std::error_code error;
    if (std::filesystem::exists(*style.picturePath, error)) {
        return std::nullopt;
    }
    return "\u26A0\uFE0E The file is missing \u2014 the mesh is used instead.";
}

View pictureSection(StageStore& store, const SettingsServices& services) {
    const auto& style = store.settings().backdropStyle;
    // The row title shows only the file name of the chosen path, not its folders.
    const std::string title = style.picturePath
                                  ? std::filesystem::path(*style.picturePath).filename().string()
                                  : "No picture chosen";
    StageStore* s = &store;
    // The button does nothing when services.chooseImage is empty. When the chooser calls back with
    // nullopt, the settings stay as they were.
    const View choose = Button("Choose\u2026", [s, chooseImage = services.chooseImage] {
                            if (!chooseImage) {
                                return;
                            }
                            chooseImage([s](const std::optional<std::string>& path) {
                                if (path) {
                                    s->editSettings([&](StageSettings& settings) {
                                        settings.backdropStyle.picturePath = *path;
                                    });
                                }
                            });
                        }).buttonStyle(QuietButtonStyle(true, Theme::ink));
    return SettingsSection(
        "Picture", std::nullopt,
        {SettingRow(title, pictureProblem(style), "photo", false, choose), dimRow(store, true)});
}

// Blur ranges from 0 to 80 and is followed by the same dim row the picture kind uses.
View wallpaperSection(StageStore& store) {
    return SettingsSection(
        "Wallpaper", std::nullopt,
        {SettingRow("Blur", std::nullopt, "drop.halffull", false,
                    Slider("Blur",
                           bindSetting(
                               store, [](auto& s) -> auto& { return s.backdropStyle.blur; }),
                           0, 80)
                        .frame(180, std::nullopt)),
         dimRow(store, true)});
}

View tryItSection(StageStore& store) {
    StageStore* s = &store;
    // This binding goes through the board's backdrop switch, not backdropStyle, so flipping it
    // here is the same as flipping that switch anywhere else.
    const Binding<bool> backdropNow{[s] { return s->board().isOn(SwitchKind::backdrop); },
                                    [s](bool on) { s->setSwitch(SwitchKind::backdrop, on); }};
    return SettingsSection(
        "Try it", std::nullopt,
        {SettingRow("Show the backdrop now", "The same as the Backdrop switch.", "rectangle.inset.filled",
                    true, LampToggle(backdropNow, "Backdrop now"))});
}

View kindPicker(StageStore& store) {
    std::vector<PickerOption<Kind>> kinds;
    // One segmented option per entry in allKinds, each labelled with its title and symbol text;
    // the picker's own label is hidden.
    for (const Kind kind : BackdropStyle::allKinds) {
        kinds.push_back({std::string(title(kind)), std::string(symbol(kind)), kind});
    }
    return Picker("Style",
                  bindSetting(
                      store, [](auto& s) -> auto& { return s.backdropStyle.kind; }),
                  std::move(kinds), PickerStyle::segmented)
        .labelsHidden();
}

// The desktop picture as the preview shows it: shrunk, then blurred once per appearance; none
// when that leaves no bitmap.
Wallpaper previewWallpaper(const media::Picture& picture) {
    // Shrinking first means the blur runs on a bitmap whose longest side is at most
    // previewMaxSide, not on the full desktop picture.
    auto blurred = media::gaussianBlur(media::fittingMaxSide(picture, previewMaxSide), previewBlur);
    // An empty result becomes nullptr, which the preview treats as having no wallpaper.
    return blurred.isEmpty() ? nullptr : std::make_shared<const media::Picture>(std::move(blurred));
}

} // namespace

View BackdropPage(StageStore& store, const SettingsServices& services) {
    return StatefulView([&store, services](Scope& scope) {
        // Starts as nullptr, so a live preview has no wallpaper until the first onAppear has
        // loaded one.
        const auto wallpaper = scope.state<Wallpaper>("wallpaper", nullptr);
        const auto& style = store.settings().backdropStyle;
        // A demo store has no desktop of its own: its preview shows the demo Mac's drawn one.
        const Wallpaper shown =
            store.mode() == StageStore::Mode::demo ? demoPreviewWallpaper() : wallpaper.get();
        std::vector<View> content{BackdropPreview(style, shown).frame(std::nullopt, previewHeight),
                                  kindPicker(store)};
        // Picture and wallpaper kinds get their own sections; every other kind gets the palette
        // section.
        switch (style.kind) {
        case Kind::picture:
            content.push_back(pictureSection(store, services));
            break;
        case Kind::wallpaper:
            content.push_back(wallpaperSection(store));
            break;
        default:
            content.push_back(paletteSection(store));
            break;
        }
        content.push_back(tryItSection(store));
        // Decided when the page is built and captured by value, so onAppear does not read the
        // store again.
        const bool live = store.mode() == StageStore::Mode::live;
        return SettingsPage(
                   "Backdrop",
                   "A clean backdrop just behind the front window, so viewers see your app and nothing "
                   "else. Clicks on it do nothing.",
                   std::move(content))
            .onAppear([wallpaper, services, live] {
                // Demo and any other non-live mode skip loading; their preview relies on
                // demoPreviewWallpaper or stays empty.
                if (!live) {
                    return;
                }
                // Without a picture now the preview keeps what it had.
                if (const auto picture = services.desktopPicture ? services.desktopPicture() : std::nullopt) {
                    // Shrinking and blurring run again on each appearance, replacing the previous
                    // picture.
                    wallpaper.set(previewWallpaper(*picture));
                }
            });
    });
}

} // namespace corvelane
