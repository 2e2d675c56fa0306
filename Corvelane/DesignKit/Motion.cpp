/*
 * Chooses between a wanted animation and `Motion::fade`. `unlessReduced` asks the display setting
 * at the moment of the call. `MotionAnimation` reads the view environment's flag each time its
 * body is evaluated, so a change of the setting reaches it on the next update.
 */
#include "Corvelane/DesignKit/Motion.hpp"

#include "Platform/UI/Environment.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using platform::ui::Animation;
using platform::ui::Scope;
using platform::ui::View;

const Animation Motion::snappy = Animation::spring(0.24, 0.85, 0);
const Animation Motion::fade = Animation::easeInOut(0.18);
const Animation Motion::curtain = Animation::spring(0.9, 0.9, 0);

Animation Motion::unlessReduced(const Animation& wanted) {
    return unlessReduced(wanted, platform::ui::displayShouldReduceMotion());
}

View MotionAnimation(View content, Animation animation, double value) {
    return platform::ui::StatefulView([content = std::move(content), animation, value](Scope& scope) {
        return content.animation(Motion::unlessReduced(animation, scope.environment().reduceMotion), value);
    });
}

} // namespace corvelane
