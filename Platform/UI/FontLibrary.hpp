#pragma once

// The kit's fonts: the family and variation settings that serve each font the views ask for, and
// the bundled font files, added to fontconfig for this process only, so text looks the same
// whatever fonts the machine has installed.

#include "Platform/UI/Font.hpp"

#include <filesystem>
#include <string>

typedef struct _FcConfig FcConfig;
typedef struct _FcPattern FcPattern;

namespace platform::ui {

struct FontFamilies {
    // Variable, a weight axis.
    static constexpr const char* system = "Inter";
    // Variable, weight and width axes (the npm cut names its family after its default instance).
    static constexpr const char* condensed = "Mona Sans ExtraLight";
    // Static cuts from Thin to ExtraBold.
    static constexpr const char* monospaced = "JetBrains Mono";
    // Variable, fill, weight, grade and optical size axes; glyphs by ligature name.
    static constexpr const char* symbols = "Material Symbols Rounded";
};

// The family that draws a font. The rounded and serif designs have no cut of their own and draw
// in the system font.
std::string fontFamily(const Font& font);
// The CSS weight (100…900) of a font weight.
int cssWeight(FontWeight weight);
// OpenType variation settings for a font ("wdth=75,wght=800"); empty for a static family.
std::string fontVariations(const Font& font);
// Variation settings of a symbol glyph at a size: outlined or filled, the weight on the font's
// weight axis (heavier than bold through its grade), the optical size following the size.
std::string symbolVariations(FontWeight weight, bool filled, double size);

// Where the bundled fonts are for an executable: Contents/Resources/Fonts of the bundle around it;
// for an executable outside a bundle (tests, benchmarks, tools), the build tree's Fonts folder.
std::filesystem::path bundledFontsFolder(const std::filesystem::path& executable);
// The same for this process.
std::filesystem::path bundledFontsFolder();

// A fontconfig configuration of the installed fonts plus the files in `folder`, or null when
// fontconfig cannot load one. The caller owns it. A missing folder is reported once on standard
// error; text then draws in installed fonts.
FcConfig* makeFontConfig(const std::filesystem::path& folder);
// Makes a font pattern asking for one of the kit's families prefer the files in `folder` over any
// installed font of the same name (a font-map substitute hook).
void preferBundledFonts(FcPattern* pattern, const std::filesystem::path& folder);

} // namespace platform::ui
