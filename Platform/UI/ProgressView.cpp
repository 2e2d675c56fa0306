/*
 * Draws the indeterminate spinner and the determinate progress bar. The spinner keeps a "spinning"
 * flag in its scope, and onAppear sets it. The animate call then moves "turn" from 0 toward 1
 * under a repeating one-second linear animation, and that turn is applied as a rotation of a stack
 * of twelve spokes. The bar clamps its fraction and uses a GeometryReader to size the accent fill
 * to that share of the offered width.
 */
#include "Platform/UI/ProgressView.hpp"

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/State.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr int spokes = 12;

// Twelve spokes fading round the circle, like the Mac's small spinner.
View spinner(double turn) {
    std::vector<View> layers;
    for (int i = 0; i < spokes; ++i) {
        // Angles run clockwise from straight up, because y grows downward: spoke 3 gets π/2 and
        // points right.
        const double a = 2 * 3.14159265358979323846 * i / spokes;
        // Opacity rises linearly from 0.25 on spoke 0 to 1.0 on spoke 11, which gives the fading
        // tail.
        layers.push_back(PathShape([a](const Rect& r) {
                             // Each spoke runs from half the radius to the edge: in the 16 pt
                             // frame, from 4 to 8 points from the centre.
                             const double cx = r.midX(), cy = r.midY(), outer = r.width() / 2,
                                          inner = outer * 0.5;
                             return Path()
                                 .move({cx + inner * std::sin(a), cy - inner * std::cos(a)})
                                 .line({cx + outer * std::sin(a), cy - outer * std::cos(a)});
                         }).stroke(Color::secondary.opacity(0.25 + 0.75 * i / (spokes - 1)), 1.6));
    }
    // `turn` is a fraction of a full revolution: 0.25 becomes π/2 radians.
    return ZStack(std::move(layers)).rotationEffect(Angle{turn * 2 * 3.14159265358979323846});
}

} // namespace

View ProgressView() {
    return StatefulView([](Scope& scope) {
        // Shown once, the spin starts: a repeating animation towards one full turn.
        auto spinning = scope.state("spinning", false);
        // In a test run the resolver drops repeating animations, so the turn jumps straight to 1.
        // A full turn looks the same as none, so the spinner stays still.
        const double turn =
            scope.animate("turn", spinning.get() ? 1 : 0, Animation::linear(1).repeatForever(false));
        return spinner(turn)
            .frame(16, 16)
            .onAppear([spinning] { spinning.set(true); })
            .accessibilityElement()
            .accessibilityRole("progress")
            .accessibilityLabel("Progress");
    });
}

View ProgressView(double fraction) {
    // NaN and infinities count as 0; 1.5 becomes 1, and -0.2 becomes 0.
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
    const View bar =
        GeometryReader([f](Size s) {
            // The fill is `f` of the offered width, pinned to the leading edge: 160 pt at 0.42
            // gives 67.2 pt.
            return ZStack(
                       Alignment::leading,
                       {Capsule().fill(Color::dynamic(Color::rgb(0, 0, 0, 0.1), Color::rgb(1, 1, 1, 0.15))),
                        Capsule().fill(SystemColor::accent).frame(s.width * f, s.height)})
                .frame(s.width, s.height, Alignment::leading);
        })
            .frame(FrameLimits{
                .minWidth = 20, .idealWidth = 160, .maxWidth = infinity, .minHeight = 6, .maxHeight = 6});
    // The percentage is cut toward zero. The 1e-9 nudge keeps a value such as 0.29, whose product
    // with 100 comes out just under 29 in floating point, from reading as 28%.
    return bar.accessibilityElement()
        .accessibilityRole("progress")
        .accessibilityLabel("Progress")
        .accessibilityValue(std::to_string(static_cast<int>(f * 100 + 1e-9)) + "%");
}

} // namespace platform::ui
