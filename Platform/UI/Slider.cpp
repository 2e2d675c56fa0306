/*
 * Builds a slider from a range, a track with a filled part, a knob and optional tick marks,
 * wrapped in drag and focus handlers. Every write goes through Range::clamp and is skipped when it
 * equals the clamped current value, so the binding only receives in-range values that differ. The
 * body is rebuilt from the binding's value each time.
 */
#include "Platform/UI/Slider.hpp"

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/Node.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Knob diameter, track thickness and control height, in points.
constexpr double knob = 18, trackHeight = 4, height = 22;
const Color emptyTrack = Color::dynamic(Color::rgb(0, 0, 0, 0.12), Color::rgb(1, 1, 1, 0.2));

struct Range {
    double minimum, maximum;
    std::optional<double> step;

    // A non-finite value becomes the minimum. A stepped value snaps to the nearest step counted
    // from the minimum and is capped at the maximum: over 0…1 in steps of 0.4, the value 1.0
    // rounds to 3 steps (1.2) and is capped to 1.0.
    double clamp(double v) const {
        if (!std::isfinite(v)) {
            return minimum;
        }
        v = std::clamp(v, minimum, maximum);
        if (step && *step > 0) {
            v = std::min(maximum, minimum + std::round((v - minimum) / *step) * *step);
        }
        return v;
    }
    // A zero-width range gives 0, avoiding a division by zero.
    double fraction(double v) const {
        return maximum > minimum ? (clamp(v) - minimum) / (maximum - minimum) : 0;
    }
    // A continuous range of 0…100 moves by 5 per key press.
    double keyStep() const { return step && *step > 0 ? *step : (maximum - minimum) / 20; }
};

View ticks(const Range& range) {
    if (!range.step || *range.step <= 0) {
        return EmptyView();
    }
    // The 1e-9 absorbs floating-point division that lands just under a whole number: 0…1 in steps
    // of 0.1 gives 10 intervals, or 11 marks.
    const int count = static_cast<int>(std::floor((range.maximum - range.minimum) / *range.step + 1e-9)) + 1;
    if (count < 2 || count > 41) {
        return EmptyView(); // too many marks would read as a smear
    }
    return PathShape([count](const Rect& r) {
               Path p;
               for (int i = 0; i < count; ++i) {
                   // The first mark sits at minX + knob/2 and the last at maxX − knob/2, the same
                   // span as the knob's centre.
                   const double x = r.minX() + knob / 2 + (r.width() - knob) * i / (count - 1);
                   p.addRect(Rect(x - 0.5, r.maxY() - 4, 1, 4));
               }
               return p;
           })
        .fill(Color::dynamic(Color::rgb(0, 0, 0, 0.3), Color::rgb(1, 1, 1, 0.3)))
        .frame(std::nullopt, 5)
        .offset(0, height / 2 + 2);
}

} // namespace

View Slider(std::string label, Binding<double> value, double minimum, double maximum,
            std::optional<double> step) {
    // The negated test also pins the slider when either bound is NaN.
    if (!(maximum >= minimum)) {
        maximum = minimum; // a reversed or unusable range pins the slider
    }
    const Range range{minimum, maximum, step};
    return StatefulView([label = std::move(label), value, range](Scope& scope) {
        // An out-of-range binding value is drawn at the nearer end.
        const double current = range.clamp(value.get());
        const double f = range.fraction(current);
        const bool enabled = scope.environment().isEnabled;
        const bool focused = scope.showsFocus();
        auto write = [value, range](double v) {
            const double next = range.clamp(v);
            // Comparing clamped values means drag movements within one step write nothing.
            if (next != range.clamp(value.get())) {
                value.set(next);
            }
        };
        const View track = GeometryReader([f, focused](Size s) {
            // The knob travels the width minus its own size so it stays inside. The filled bar
            // reaches the knob's centre.
            const double travel = std::max(s.width - knob, 0.0);
            const double x = travel * f;
            const View bar = ZStack(Alignment::leading,
                                    {Capsule().fill(emptyTrack),
                                     Capsule().fill(SystemColor::accent).frame(x + knob / 2, trackHeight)})
                                 .frame(s.width, trackHeight)
                                 .offset(0, (s.height - trackHeight) / 2);
            const View thumb =
                look::focusRing(Circle()
                                    .fill(Color::dynamic(Color::hex(0xFFFFFF), Color::hex(0xD9D9D9)))
                                    .shadow(Color::rgb(0, 0, 0, 0.3), 2, 0, 0.8)
                                    .overlay(Circle().strokeBorder(Color::rgb(0, 0, 0, 0.12), 0.5)),
                                CircleShape(), focused)
                    .frame(knob, knob)
                    .offset(x, (s.height - knob) / 2);
            return ZStack(Alignment::topLeading, {bar, thumb})
                .frame(s.width, s.height, Alignment::topLeading);
        });
        // The tick marks lie under the track; contentShape makes the whole rectangle take hits.
        View body = ZStack(Alignment::topLeading, {ticks(range), track})
                        .frame(FrameLimits{.minWidth = knob * 2, .idealWidth = 160, .maxWidth = infinity})
                        .frame(std::nullopt, height)
                        .opacity(look::enabledOpacity(enabled))
                        .contentShape(RectangleShape());
        DragNode drag{[write, range](Point p, const Rect& frame, int) {
                          // Maps the pointer to a value: with a 178-wide frame the travel is 160,
                          // so a point 89 in from the left gives t = 0.5, the middle of the range.
                          // The travel is at least 1, avoiding a division by zero.
                          const double travel = std::max(frame.width() - knob, 1.0);
                          const double t = std::clamp((p.x - frame.minX() - knob / 2) / travel, 0.0, 1.0);
                          write(range.minimum + t * (range.maximum - range.minimum));
                      },
                      nullptr};
        // The arrow keys step from the value shown in this build.
        FocusNode focus{[write, range, current](const KeyEvent& e) {
                            switch (e.keyCode) {
                            case KeyCode::leftArrow:
                            case KeyCode::downArrow:
                                write(current - range.keyStep());
                                return true;
                            case KeyCode::rightArrow:
                            case KeyCode::upArrow:
                                write(current + range.keyStep());
                                return true;
                            default:
                                return false;
                            }
                        },
                        nullptr, std::nullopt};
        // The focus handler wraps the drag handler, which wraps the drawn body.
        return wrapView(std::move(focus), wrapView(std::move(drag), body))
            .accessibilityElement()
            .accessibilityRole("slider")
            .accessibilityLabel(label)
            .accessibilityValue(look::formatNumber(current));
    });
}

} // namespace platform::ui
