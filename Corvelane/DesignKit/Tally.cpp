/*
 * Breathes by setting the `dim` state once on appear inside a repeating, reversing 1.1 s
 * animation, so `dimness` keeps running from 0 to 1 and back. With `still`, no animation starts
 * and the lamp stays at 0.
 */
#include "Corvelane/DesignKit/Tally.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

View Tally(double size) {
    return StatefulView([size](Scope& scope) {
        const auto dim = scope.state<bool>("dim", false);
        const bool still = scope.environment().reduceMotion || scope.environment().isTestRun;
        // 0 bright … 1 dim, moving along the blink animation once it runs.
        const double dimness = scope.animate("dim", dim.get() ? 1.0 : 0.0);
        return Circle()
            .fill(Theme::onAir)
            .frame(size, size)
            .shadow(Theme::onAir.opacity(0.7), 4 - 3 * dimness)
            .opacity(1 - 0.45 * dimness)
            .accessibilityElement()
            .accessibilityLabel("On air")
            .onAppear([dim, still] {
                if (!still) {
                    withAnimation(Animation::easeInOut(1.1).repeatForever(true), [&] { dim.set(true); });
                }
            });
    });
}

} // namespace corvelane
