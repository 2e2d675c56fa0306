#pragma once

#include <cstdint>

namespace platform::ui {

enum class ColorScheme { light, dark };

// One concrete sRGB colour with straight (not premultiplied) alpha; channels 0…1.
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

// A colour of the view layer. Every colour carries a light and a dark value; a fixed colour
// has the same value in both. The value in force is picked at draw time from the appearance
// of the subtree being drawn, so a change of appearance needs no rebuild of the view.
class Color {
public:
    Color() = default; // clear
    static Color rgb(double red, double green, double blue, double alpha = 1);
    // 0xRRGGBB, each channel its byte divided by 255.
    static Color hex(std::uint32_t rrggbb, double alpha = 1);
    static Color dynamic(Color light, Color dark);
    static Color dynamic(std::uint32_t light, std::uint32_t dark, double lightAlpha = 1,
                         double darkAlpha = 1);

    static const Color clear;
    static const Color black;
    static const Color white;
    // The primary label colour: near-black in light, white in dark.
    static const Color primary;
    static const Color secondary;

    // Multiplies the alpha of both values.
    Color opacity(double factor) const;
    RGBA resolve(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark_ : light_; }
    bool isDynamic() const { return !(light_ == dark_); }
    bool isClear() const { return light_.alpha <= 0 && dark_.alpha <= 0; }

    friend bool operator==(const Color&, const Color&) = default;

private:
    Color(RGBA light, RGBA dark) : light_(light), dark_(dark) {}
    RGBA light_;
    RGBA dark_;
    friend Color mix(const Color& from, const Color& to, double fraction);
};

// Straight interpolation of every channel, alpha included, in each appearance.
RGBA mix(const RGBA& from, const RGBA& to, double fraction);
Color mix(const Color& from, const Color& to, double fraction);

} // namespace platform::ui
