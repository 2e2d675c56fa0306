/*
 * Draws the footlights as one lamp view repeated `curtain::lampCount` times, with a zero-minimum
 * spacer before each lamp and one after the last. The spacers, one more than the lamps, share the
 * leftover width equally and so spread the lamps evenly.
 */
#include "Corvelane/DesignKit/Rivodevada.hpp"

#include "Corvelane/DesignKit/CurtainGeometry.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

Rivodevada::operator View() const {
    return StatefulView([lit = lit](Scope& scope) {
               // 0 dark … 1 lit: the lamps cross-fade along the animation in force.
               const double glow = scope.animate("lit", lit ? 1.0 : 0.0);
               const View lamp = Capsule()
                                     .fill(mix(Color::white.opacity(0.14), Theme::lightGlow, glow))
                                     .frame(9, 3)
                                     .shadow(Theme::lightFill.opacity(0.9 * glow), 4, 0, -2);
               std::vector<View> row;
               for (int i = 0; i < curtain::lampCount; ++i) {
                   row.push_back(Spacer(0));
                   row.push_back(lamp);
               }
               row.push_back(Spacer(0));
               return HStack({VerticalAlignment::center, 0}, std::move(row));
           })
        .accessibilityHidden(true);
}

} // namespace corvelane
