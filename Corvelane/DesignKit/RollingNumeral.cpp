/*
 * Animates a shown count from the old value to `value` and draws the two whole numbers either side
 * of it, cross-faded and slid by up to `travel` points.
 */
#include "Corvelane/DesignKit/RollingNumeral.hpp"

#include "Corvelane/DesignKit/Motion.hpp"
#include "Platform/UI/State.hpp"

#include <algorithm>
#include <cmath>

namespace corvelane {

using namespace platform::ui;

View RollingNumeral(int value, double travel, std::function<View(int)> numeral) {
    return StatefulView([value, travel, numeral = std::move(numeral)](Scope& scope) {
        const bool reduce = scope.environment().reduceMotion;
        const Animation curve = reduce ? Motion::fade : Animation::spring(0.5, 0.85, 0);
        const double shown = scope.animate("count", double(value), curve);
        const double left = shown - value; // the part of the step still to go
        if (std::abs(left) < 0.02) {
            return numeral(value);
        }
        const int direction = left > 0 ? 1 : -1;
        // Example: a change from 3 to 5 starts with left −2, so outgoing is 3 at full opacity. At
        // left −0.5, outgoing is 4 and both numerals sit at half opacity.
        const int outgoing = value + direction * int(std::ceil(std::abs(left)));
        const double p = std::min(std::abs(left), 1.0);
        const double drop = reduce ? 0 : travel * direction;
        return ZStack({numeral(outgoing).opacity(p).offset(0, (1 - p) * drop),
                       numeral(value).opacity(1 - p).offset(0, -p * drop)});
    });
}

} // namespace corvelane
