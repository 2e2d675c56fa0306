/*
 * Defines the values of the design tokens. The named hex constants are shared so that related
 * tokens stay in one hue: the ink family from `ink` to `wash` is built on the same light and dark
 * inks, and the velvet tokens on the two curtain reds. `amber` feeds the dark side of `light`,
 * `lightFill`, `lightSoft` and `brandLight`.
 */
#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::FontDesign;
using platform::ui::FontWeight;
using platform::ui::FontWidth;

namespace {
constexpr std::uint32_t inkLight = 0x231A14;
constexpr std::uint32_t inkDark = 0xF3E8D8;
constexpr std::uint32_t amber = 0xF5B451;
constexpr std::uint32_t curtainRed = 0x8C1C2B;
constexpr std::uint32_t curtainRedDark = 0xD65A6A;
} // namespace

const Color Theme::canvas = Color::dynamic(0xF3ECE1, 0x15100D);
// Repeats the two values of `canvas`; a change to one must also be made to the other.
const Color Theme::canvasNS = Color::dynamic(0xF3ECE1, 0x15100D);
const Color Theme::panel = Color::dynamic(0xFFFBF4, 0x1F1814);
const Color Theme::well = Color::dynamic(0xEAE1D3, 0x2A211B);
const Color Theme::ink = Color::dynamic(inkLight, inkDark);
// The four-argument form keeps the two inks and varies only the trailing pair per appearance, so
// `ink2`, `ink3`, `rule`, `ruleStrong` and `wash` differ from `ink` only in those values.
const Color Theme::ink2 = Color::dynamic(inkLight, inkDark, 0.68, 0.70);
const Color Theme::ink3 = Color::dynamic(inkLight, inkDark, 0.44, 0.44);
const Color Theme::rule = Color::dynamic(inkLight, inkDark, 0.10, 0.10);
const Color Theme::ruleStrong = Color::dynamic(inkLight, inkDark, 0.20, 0.22);
const Color Theme::wash = Color::dynamic(inkLight, inkDark, 0.045, 0.06);
const Color Theme::light = Color::dynamic(0xA9600C, amber);
const Color Theme::lightFill = Color::hex(amber);
const Color Theme::lightGlow = Color::hex(0xFFE2A8);
const Color Theme::lightSoft = Color::dynamic(amber, amber, 0.20, 0.16);
const Color Theme::onLight = Color::hex(inkLight);
const Color Theme::velvet = Color::dynamic(curtainRed, curtainRedDark);
const Color Theme::velvetDeep = Color::hex(0x6E1220);
const Color Theme::velvetMid = Color::hex(0x9B2234);
const Color Theme::velvetHi = Color::hex(0xC2414F);
const Color Theme::velvetSoft = Color::dynamic(curtainRed, curtainRedDark, 0.10, 0.14);
const Color Theme::onAir = Color::hex(0xE5484D);
const Color Theme::sage = Color::dynamic(0x3E7350, 0x8CCB9E);
const Color Theme::stageBlack = Color::hex(0x0E0A08);
const Color Theme::boards = Color::hex(0x3A2A1F);
const Color Theme::brandVelvet = Color::hex(0x7A1426);
const Color Theme::brandLight = Color::hex(amber);

// Every font is the system face; `kicker` narrows to the condensed width and `cue` uses the
// monospaced design.
const Font Theme::Typo::titleSmall = Font::system(15, FontWeight::semibold);
const Font Theme::Typo::body = Font::system(13, FontWeight::regular);
const Font Theme::Typo::bodyStrong = Font::system(13, FontWeight::medium);
const Font Theme::Typo::small = Font::system(11.5, FontWeight::regular);
const Font Theme::Typo::smallStrong = Font::system(11.5, FontWeight::medium);
const Font Theme::Typo::kicker = Font::system(10, FontWeight::bold).withWidth(FontWidth::condensed);
const Font Theme::Typo::cue = Font::system(10, FontWeight::semibold, FontDesign::monospaced);

} // namespace corvelane
