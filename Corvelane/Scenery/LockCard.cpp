/*
 * Builds the keyboard-lock view for one screen: a 62% black veil on every screen, with the card
 * stacked over it only on the main screen. The card holds an icon, a title, an instruction and a
 * primary button that runs done, padded on a dark, outlined rounded background. The whole stack is
 * forced to dark appearance.
 */
#include "Corvelane/Scenery/LockCard.hpp"

#include "Corvelane/DesignKit/PrimaryButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

View card(std::function<void()> done) {
    // The fill and the stroke share this radius, so the border follows the card's corners exactly.
    const double radius = 20;
    return VStack({.spacing = Theme::Space::m},
                  {Symbol("keyboard")
                       .font(Font::system(34, FontWeight::light))
                       .foregroundStyle(Theme::lightGlow),
                   Text("KEYBOARD LOCKED")
                       .font(Font::system(24, FontWeight::heavy).withWidth(FontWidth::condensed))
                       .tracking(2)
                       .foregroundStyle(Color::white),
                   Text("Wipe away. Every key is ignored until you click Done.")
                       .font(Theme::Typo::body)
                       .foregroundStyle(Color::white.opacity(0.7)),
                   Button("Done cleaning", std::move(done))
                       .buttonStyle(PrimaryButtonStyle(false, Theme::lightFill, Theme::onLight))
                       .padding(Edges::top, 4)})
        .padding(Theme::Space::xxl)
        .background(RoundedRectangle(radius, CornerStyle::continuous)
                        .fill(Theme::stageBlack.opacity(0.9))
                        .overlay(RoundedRectangle(radius, CornerStyle::continuous)
                                     .strokeBorder(Theme::lightFill.opacity(0.3), 1)));
}

} // namespace

// Each screen's panel builds its own LockCard, but only the main screen's keeps done.
View LockCard(std::function<void()> done, bool isMain) {
    std::vector<View> layers{View(Color::black.opacity(0.62))};
    if (isMain) {
        // done is moved into the card only here; on other screens it is dropped, so only one
        // button can ask for the unlock.
        layers.push_back(card(std::move(done)));
    }
    // The dark scheme keeps the button and text styling matched to the black veil whatever the
    // system appearance is.
    return ZStack(std::move(layers)).environment(ColorScheme::dark);
}

} // namespace corvelane
