/*
 * Tests BackdropStyle: the fixed order, raw strings, titles and symbols of its kinds, the built-in
 * palettes, how summary() names a style, exact equality, and JSON encoding with strict decoding. A
 * local helper builds styles that differ only in kind, colours and picture path, so each summary
 * case isolates those fields. Decoding must reject wrong types, wrong-case kind strings and
 * missing members with DecodeError. An absent picturePath and a null one both decode to no path.
 */
#include "CorvelaneCore/Stage/BackdropStyle.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using Kind = BackdropStyle::Kind;
using nlohmann::json;

// Holds angle at 135, blur at 40 and dim at 0.15, so the summary cases differ only in kind,
// colours and picture path.
BackdropStyle style(Kind kind, std::vector<std::uint32_t> colors,
                    std::optional<std::string> path = std::nullopt) {
    return BackdropStyle(kind, std::move(colors), 135, std::move(path), 40, 0.15);
}

TEST(BackdropStyleTest, KindsInOrderWithTitlesAndSymbols) {
    // Each row gives a kind with its raw JSON string, display title and symbol name, in the order
    // allKinds must hold.
    const std::tuple<Kind, const char*, const char*, const char*> rows[] = {
        {Kind::color, "color", "Colour", "circle.fill"},
        {Kind::gradient, "gradient", "Gradient", "circle.lefthalf.filled"},
        {Kind::mesh, "mesh", "Mesh", "circle.hexagongrid.fill"},
        {Kind::picture, "picture", "Picture", "photo"},
        {Kind::wallpaper, "wallpaper", "Wallpaper, blurred", "drop.halffull"},
    };
    // ASSERT rather than EXPECT: if the counts differ, the loop would index allKinds past its end.
    ASSERT_EQ(BackdropStyle::allKinds.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& [kind, raw, kindTitle, kindSymbol] = rows[i];
        EXPECT_EQ(BackdropStyle::allKinds[i], kind);
        EXPECT_EQ(rawValue(kind), raw);
        // fromRaw must invert rawValue for every kind.
        EXPECT_EQ(fromRaw<BackdropStyle::Kind>(raw), kind);
        EXPECT_EQ(title(kind), kindTitle);
        EXPECT_EQ(symbol(kind), kindSymbol);
    }
    // Raw lookup is exact and case-sensitive, so a title ("Colour") or a capitalised raw value
    // ("Mesh") gives nullopt rather than a kind.
    EXPECT_EQ(fromRaw<BackdropStyle::Kind>("Colour"), std::nullopt);
    EXPECT_EQ(fromRaw<BackdropStyle::Kind>("Mesh"), std::nullopt);
}

TEST(BackdropStyleTest, PalettesInOrder) {
    const auto& palettes = BackdropStyle::palettes();
    std::vector<std::string> names;
    for (const auto& palette : palettes) {
        names.push_back(palette.name);
        // Every palette carries exactly four colours, and the palette name is streamed on failure
        // to show which one broke.
        EXPECT_EQ(palette.colors.size(), 4u) << palette.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Rivodevada", "Velvet", "Matinee", "Blackbox", "Greenroom",
                                               "Gel blue"}));
    // The first palette, Rivodevada, uses the footlights colours, so a style with footlights()
    // colours is summarised under that name.
    EXPECT_EQ(palettes[0].colors, BackdropStyle::footlights());
    EXPECT_EQ(BackdropStyle::footlights(),
              (std::vector<std::uint32_t>{0x2A1610, 0x7A2E1F, 0xD9893B, 0x3B1F3A}));
    EXPECT_EQ(palettes[5].colors, (std::vector<std::uint32_t>{0x0B1A3A, 0x2546A8, 0x6B8CFF, 0x1A2B5C}));
}

TEST(BackdropStyleTest, Summaries) {
    const std::vector<std::uint32_t> velvet = BackdropStyle::palettes()[1].colors;
    const std::vector<std::uint32_t> reversed(velvet.rbegin(), velvet.rend());
    // Summary names a palette only when the colours equal it exactly and in order. Reversed,
    // three-colour or empty Velvet colours fall back to the bare kind title. Picture summaries use
    // the path's last component, ignoring a trailing slash, or "none chosen" without a path.
    // Wallpaper gives only its title, whatever the colours.
    const std::pair<BackdropStyle, const char*> cases[] = {
        {BackdropStyle::standard(), "Mesh · Rivodevada"},
        {style(Kind::gradient, velvet), "Gradient · Velvet"},
        {style(Kind::gradient, reversed), "Gradient"},
        {style(Kind::gradient, {velvet.begin(), velvet.begin() + 3}), "Gradient"},
        {style(Kind::gradient, {}), "Gradient"},
        {style(Kind::color, BackdropStyle::footlights()), "Colour · Rivodevada"},
        {style(Kind::picture, velvet), "Picture · none chosen"},
        {style(Kind::picture, {}, "/Users/me/Pictures/curtain.png"), "Picture · curtain.png"},
        {style(Kind::picture, {}, "/Users/me/Stage/"), "Picture · Stage"},
        {style(Kind::wallpaper, velvet), "Wallpaper, blurred"},
    };
    for (const auto& [s, text] : cases) {
        EXPECT_EQ(s.summary(), text);
    }
}

// Equality has no tolerance: moving dim by 0.000001 from the standard value makes the styles
// unequal.
TEST(BackdropStyleTest, EqualityComparesFloatsExactly) {
    BackdropStyle other = BackdropStyle::standard();
    EXPECT_EQ(other, BackdropStyle::standard());
    other.dim = 0.150001;
    EXPECT_NE(other, BackdropStyle::standard());
}

TEST(BackdropStyleTest, JsonRoundTripAndStrictDecoding) {
    // Round-trips a picture style that has a path set, through encoding and decoding.
    const BackdropStyle picture = style(Kind::picture, {0xFFFFFF}, "/tmp/curtain.png");
    EXPECT_EQ(decodeBackdropStyle(json(picture)), picture);

    // Encoding leaves picturePath out entirely when no path is set, and writes kind as its raw
    // string.
    json standard = BackdropStyle::standard();
    EXPECT_FALSE(standard.contains("picturePath"));
    EXPECT_EQ(standard["kind"], "mesh");
    EXPECT_EQ(decodeBackdropStyle(standard), BackdropStyle::standard());
    // An explicit null picturePath decodes the same as an absent one.
    standard["picturePath"] = nullptr;
    EXPECT_EQ(decodeBackdropStyle(standard), BackdropStyle::standard());

    // Each entry swaps one member of a valid encoding for a wrong type, a wrong-case kind, a
    // negative colour or null for a required number, and every one must throw DecodeError.
    const std::pair<const char*, json> damage[] = {
        {"kind", "Mesh"},  {"kind", 3},        {"colors", json::array({-1})},
        {"colors", "red"}, {"angle", "135"},   {"blur", true},
        {"dim", nullptr},  {"picturePath", 7},
    };
    for (const auto& [key, value] : damage) {
        json broken = BackdropStyle::standard();
        broken[key] = value;
        // Streams the key and bad value so a failure names the case.
        EXPECT_THROW(decodeBackdropStyle(broken), DecodeError) << key << " = " << value;
    }
    // A missing required member also throws, unlike the optional picturePath.
    json missing = BackdropStyle::standard();
    missing.erase("dim");
    EXPECT_THROW(decodeBackdropStyle(missing), DecodeError);
}

} // namespace
} // namespace corvelane
