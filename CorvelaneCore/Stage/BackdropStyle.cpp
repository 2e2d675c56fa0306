/*
 * Supplies the display titles, symbol names and built-in colour sets for backdrop styles, and the
 * one-line summary the settings show. Title and symbol come from one table indexed by kind.
 * summary() joins the kind's title with either the picture's file name or the name of the palette
 * whose colours match exactly.
 */
#include "CorvelaneCore/Stage/BackdropStyle.hpp"

#include <cstddef>

namespace corvelane {

namespace {

struct KindRow {
    std::string_view title;
    std::string_view symbol;
};

// Rows must stay in Kind's declaration order, because row() indexes this table by the enum's
// integer value.
constexpr std::array<KindRow, 5> kindRows{{
    {"Colour", "circle.fill"},
    {"Gradient", "circle.lefthalf.filled"},
    {"Mesh", "circle.hexagongrid.fill"},
    {"Picture", "photo"},
    {"Wallpaper, blurred", "drop.halffull"},
}};

const KindRow& row(BackdropStyle::Kind kind) {
    return kindRows[static_cast<std::size_t>(kind)];
}

// The file name of a path, ignoring trailing slashes.
std::string lastComponent(std::string_view path) {
    // "/a/b//" trims to "/a/b", and its last slash leaves "b"; a path of only slashes gives "/",
    // an empty one gives "".
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return std::string(path.empty() ? "" : "/");
    }
    const std::string_view trimmed = path.substr(0, end + 1);
    const std::size_t slash = trimmed.find_last_of('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

} // namespace

std::string_view title(BackdropStyle::Kind kind) {
    return row(kind).title;
}

std::string_view symbol(BackdropStyle::Kind kind) {
    return row(kind).symbol;
}

const std::vector<std::uint32_t>& BackdropStyle::footlights() {
    static const std::vector<std::uint32_t> colors{0x2A1610, 0x7A2E1F, 0xD9893B, 0x3B1F3A};
    return colors;
}

// The first palette reuses footlights(), so standard() summarises as "Mesh · Rivodevada".
const std::vector<BackdropStyle::Palette>& BackdropStyle::palettes() {
    static const std::vector<Palette> list{
        {"Rivodevada", footlights()},
        {"Velvet", {0x3A0A14, 0x8E1B2C, 0x5A1030, 0x1E0A10}},
        {"Matinee", {0xF6E7CF, 0xF2B880, 0xE8C9D4, 0xC9D6E8}},
        {"Blackbox", {0x111111, 0x2B2B2E, 0x1B1B1D, 0x3A3A3F}},
        {"Greenroom", {0x0F2A24, 0x2E6B57, 0x8FBF9F, 0x163A33}},
        {"Gel blue", {0x0B1A3A, 0x2546A8, 0x6B8CFF, 0x1A2B5C}},
    };
    return list;
}

BackdropStyle BackdropStyle::standard() {
    return BackdropStyle(Kind::mesh, footlights(), 135, std::nullopt, 40, 0.15);
}

std::string BackdropStyle::summary() const {
    switch (kind) {
    case Kind::wallpaper:
        return std::string(title(kind));
    case Kind::picture:
        if (!picturePath) {
            return "Picture · none chosen";
        }
        return "Picture · " + lastComponent(*picturePath);
    case Kind::color:
    case Kind::gradient:
    case Kind::mesh:
        break;
    }
    // Colour, gradient and mesh reach this loop; a palette matches only when its colours have the
    // same count and order, otherwise the bare title is returned.
    for (const Palette& palette : palettes()) {
        if (palette.colors == colors) {
            return std::string(title(kind)) + " · " + palette.name;
        }
    }
    return std::string(title(kind));
}

} // namespace corvelane
