/*
 * Maps a requested Font to one of the bundled families and its variation settings, and locates the
 * bundled font folder. It also builds a fontconfig configuration that adds that folder.
 * preferBundledFonts pins patterns for the kit's own families to files in a folder, so it should
 * get the folder given to makeFontConfig.
 */
#include "Platform/UI/FontLibrary.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <system_error>

namespace platform::ui {

namespace fs = std::filesystem;

std::string fontFamily(const Font& font) {
    // The monospaced design is checked before width, so a condensed monospaced font draws in the
    // monospaced family; the rounded and serif designs fall through to the system family.
    if (font.design == FontDesign::monospaced) {
        return FontFamilies::monospaced;
    }
    if (font.width == FontWidth::condensed) {
        return FontFamilies::condensed;
    }
    return FontFamilies::system;
}

int cssWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultraLight:
        return 100;
    case FontWeight::thin:
        return 200;
    case FontWeight::light:
        return 300;
    case FontWeight::regular:
        return 400;
    case FontWeight::medium:
        return 500;
    case FontWeight::semibold:
        return 600;
    case FontWeight::bold:
        return 700;
    case FontWeight::heavy:
        return 800;
    case FontWeight::black:
        return 900;
    }
    // Reached only for a value outside the enum, which then maps to the regular weight.
    return 400;
}

// Bold condensed gives "wdth=75,wght=700" and regular system gives "wght=400"; the monospaced
// family gets an empty string.
std::string fontVariations(const Font& font) {
    const std::string weight = "wght=" + std::to_string(cssWeight(font.weight));
    const std::string family = fontFamily(font);
    if (family == FontFamilies::condensed) {
        return "wdth=75," + weight;
    }
    if (family == FontFamilies::system) {
        return weight;
    }
    return "";
}

std::string symbolVariations(FontWeight weight, bool filled, double size) {
    // The weight axis stops at 700; the grade thickens strokes further without widening the glyph.
    const int css = cssWeight(weight);
    // Black (900) gives wght=700 and GRAD=200. Size 14 clamps to opsz=20, and 30.7 truncates to
    // 30.
    const int grade = css > 700 ? (css - 700) : 0;
    const int opticalSize = static_cast<int>(std::clamp(size, 20.0, 48.0));
    return std::string("FILL=") + (filled ? "1" : "0") + ",wght=" + std::to_string(std::min(css, 700)) +
           ",GRAD=" + std::to_string(grade) + ",opsz=" + std::to_string(opticalSize);
}

fs::path bundledFontsFolder(const fs::path& executable) {
    const fs::path macOS = executable.parent_path();
    // Only an executable inside …/Contents/MacOS/ counts as bundled; anything else uses the folder
    // fixed at build time.
    if (macOS.filename() == "MacOS" && macOS.parent_path().filename() == "Contents") {
        return macOS.parent_path() / "Resources" / "Fonts";
    }
    return CORVELANE_BUILD_FONTS_DIR;
}

fs::path bundledFontsFolder() {
    std::error_code error;
    // An unreadable link leaves an empty path, whose parent is not named MacOS, so the build
    // folder is used.
    return bundledFontsFolder(fs::read_symlink("/proc/self/exe", error));
}

FcConfig* makeFontConfig(const fs::path& folder) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return nullptr;
    }
    // The set of fonts stays as loaded: a rescan would rebuild it without the bundled ones.
    FcConfigSetRescanInterval(config, 0);
    std::error_code error;
    // A missing folder or a failed add still returns the configuration with installed fonts only.
    // The static once_flag prints the message once per process, however many configurations are
    // made.
    if (!fs::is_directory(folder, error) ||
        !FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()))) {
        static std::once_flag reported;
        std::call_once(reported, [&] {
            std::fprintf(stderr, "Corvelane: no bundled fonts in %s; text draws in installed fonts\n",
                         folder.c_str());
        });
    }
    return config;
}

void preferBundledFonts(FcPattern* pattern, const fs::path& folder) {
    static constexpr std::array ours = {FontFamilies::system, FontFamilies::condensed,
                                        FontFamilies::monospaced, FontFamilies::symbols};
    FcChar8* family = nullptr;
    // Patterns with no family, or with a family that is not one of the four, are left unchanged;
    // the name comparison ignores case.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::none_of(ours.begin(), ours.end(),
                     [&](const char* f) { return FcStrCmpIgnoreCase(family, (const FcChar8*)f) == 0; })) {
        return;
    }
    // The file is fontconfig's first matching criterion, ahead of the family: a font whose file
    // matches this pattern wins over an installed one of the same family and style.
    const std::string glob = (folder / "*").string();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(glob.c_str()));
}

} // namespace platform::ui
