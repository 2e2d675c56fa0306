/*
 * Builds the chip as "Q" plus the number, at least 26 pt wide, on a small rounded plate; lit
 * switches both colours, and the chip is hidden from accessibility.
 */
#include "Corvelane/DesignKit/CueNumber.hpp"

#include "Corvelane/DesignKit/Theme.hpp"

#include <string>

namespace corvelane {

using namespace platform::ui;

View CueNumber(int n, bool lit) {
    return Text("Q" + std::to_string(n))
        .font(Theme::Typo::cue)
        .foregroundStyle(lit ? Theme::onLight : Theme::ink2)
        .frame(FrameLimits{.minWidth = 26})
        .padding(Edges::vertical, 2)
        .background(RoundedRectangle(2).fill(lit ? Theme::lightFill : Theme::well))
        .accessibilityHidden(true);
}

} // namespace corvelane
