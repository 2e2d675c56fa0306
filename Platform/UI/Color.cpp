/*
 * Builds Color values that hold a light and a dark RGBA. Factories clamp channels to 0…1 and store
 * one value in both slots unless dynamic() pairs two colours. Opacity scales both alphas, and mix
 * interpolates each appearance separately.
 */
#include "Platform/UI/Color.hpp"

#include <algorithm>

namespace platform::ui {

namespace {
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
} // namespace

const Color Color::clear = Color::rgb(0, 0, 0, 0);
const Color Color::black = Color::rgb(0, 0, 0);
const Color Color::white = Color::rgb(1, 1, 1);
const Color Color::primary = Color::dynamic(Color::rgb(0, 0, 0, 0.85), Color::rgb(1, 1, 1, 0.85));
const Color Color::secondary = Color::dynamic(Color::rgb(0, 0, 0, 0.5), Color::rgb(1, 1, 1, 0.55));

Color Color::rgb(double red, double green, double blue, double alpha) {
    RGBA v{clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
    // A fixed colour keeps the same value for both appearances.
    return Color(v, v);
}

Color Color::hex(std::uint32_t rrggbb, double alpha) {
    // For example, 0xFF8000 gives red 1, green 128/255 ≈ 0.502 and blue 0.
    return rgb(((rrggbb >> 16) & 0xFF) / 255.0, ((rrggbb >> 8) & 0xFF) / 255.0, (rrggbb & 0xFF) / 255.0,
               alpha);
}

Color Color::dynamic(Color light, Color dark) {
    // Only the first colour's light value and the second colour's dark value are kept, so dynamic
    // inputs lose their other half.
    return Color(light.light_, dark.dark_);
}

Color Color::dynamic(std::uint32_t light, std::uint32_t dark, double lightAlpha, double darkAlpha) {
    return dynamic(hex(light, lightAlpha), hex(dark, darkAlpha));
}

Color Color::opacity(double factor) const {
    Color c = *this;
    // The result is clamped, so a factor above 1 cannot lift alpha past 1, and a negative factor
    // gives 0.
    c.light_.alpha = clamp01(c.light_.alpha * factor);
    c.dark_.alpha = clamp01(c.dark_.alpha * factor);
    return c;
}

RGBA mix(const RGBA& from, const RGBA& to, double t) {
    // t is not clamped: values outside 0…1 extrapolate and the result is not clamped. t 0.5 gives
    // the midpoint of each channel.
    return {lerp(from.red, to.red, t), lerp(from.green, to.green, t), lerp(from.blue, to.blue, t),
            lerp(from.alpha, to.alpha, t)};
}

Color mix(const Color& from, const Color& to, double t) {
    return Color(mix(from.light_, to.light_, t), mix(from.dark_, to.dark_, t));
}

} // namespace platform::ui
