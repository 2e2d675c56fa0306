#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvelane {

// How the backdrop behind the front window looks.
struct BackdropStyle {
    enum class Kind { color, gradient, mesh, picture, wallpaper };
    static constexpr std::array<Kind, 5> allKinds{Kind::color, Kind::gradient, Kind::mesh, Kind::picture,
                                                  Kind::wallpaper};

    struct Palette {
        std::string name;
        std::vector<std::uint32_t> colors;
    };

    BackdropStyle(Kind kind, std::vector<std::uint32_t> colors, double angle,
                  std::optional<std::string> picturePath, double blur, double dim)
        : kind(kind), colors(std::move(colors)), angle(angle), picturePath(std::move(picturePath)),
          blur(blur), dim(dim) {}

    Kind kind;
    std::vector<std::uint32_t> colors; // 0xRRGGBB
    double angle;
    std::optional<std::string> picturePath;
    double blur;
    double dim; // darkens the picture and wallpaper kinds only

    // The default colours.
    static const std::vector<std::uint32_t>& footlights();
    // The named colour sets the settings offer, in the order they are shown.
    static const std::vector<Palette>& palettes();
    // Mesh in the default colours, angle 135, no picture, blur 40, dim 0.15.
    static BackdropStyle standard();

    // One line for the settings, e.g. "Mesh · Rivodevada".
    std::string summary() const;

    friend bool operator==(const BackdropStyle&, const BackdropStyle&) = default;
};

// The raw values of the kinds in declaration order.
constexpr std::array<std::string_view, 5> rawValues(BackdropStyle::Kind) {
    return {"color", "gradient", "mesh", "picture", "wallpaper"};
}
std::string_view title(BackdropStyle::Kind kind);
std::string_view symbol(BackdropStyle::Kind kind);

template <class J>
void to_json(J& j, const BackdropStyle& style) {
    j = J::object();
    jsoncodec::put(j, "kind", std::string(rawValue(style.kind)));
    J colors = J::array();
    for (std::uint32_t color : style.colors) {
        colors.push_back(color);
    }
    j["colors"] = std::move(colors);
    jsoncodec::put(j, "angle", style.angle);
    jsoncodec::putOptional(j, "picturePath", style.picturePath);
    jsoncodec::put(j, "blur", style.blur);
    jsoncodec::put(j, "dim", style.dim);
}

// Strict: every field but picturePath must be there with its type, and kind must be known.
template <class J>
BackdropStyle decodeBackdropStyle(const J& j) {
    const auto kindText = jsoncodec::required<std::string>(j, "kind");
    const auto kind = fromRaw<BackdropStyle::Kind>(kindText);
    if (!kind) {
        throw DecodeError("unknown backdrop kind");
    }
    return BackdropStyle(*kind, jsoncodec::required<std::vector<std::uint32_t>>(j, "colors"),
                         jsoncodec::required<double>(j, "angle"),
                         jsoncodec::optional<std::string>(j, "picturePath"),
                         jsoncodec::required<double>(j, "blur"), jsoncodec::required<double>(j, "dim"));
}

} // namespace corvelane
