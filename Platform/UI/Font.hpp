/*
 * Describes a requested font by size, weight, width, design and a monospaced-digit flag. The with-
 * methods and monospacedDigit return changed copies and leave the original as it was, and equality
 * compares all five fields.
 */
#pragma once

namespace platform::ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontWidth { standard, condensed };
enum class FontDesign { standard, monospaced, rounded, serif };

// A font as the views ask for it; the text engine maps it to an installed family.
struct Font {
    double size = 13;
    FontWeight weight = FontWeight::regular;
    FontWidth width = FontWidth::standard;
    FontDesign design = FontDesign::standard;
    bool monospacedDigits = false;

    // The result has standard width and proportional digits; other variants are derived from it
    // with withWidth or monospacedDigit.
    static Font system(double size, FontWeight weight = FontWeight::regular,
                       FontDesign design = FontDesign::standard) {
        return Font{size, weight, FontWidth::standard, design, false};
    }
    Font withWeight(FontWeight w) const {
        Font f = *this;
        f.weight = w;
        return f;
    }
    Font withWidth(FontWidth w) const {
        Font f = *this;
        f.width = w;
        return f;
    }
    Font monospacedDigit() const {
        Font f = *this;
        f.monospacedDigits = true;
        return f;
    }

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace platform::ui
