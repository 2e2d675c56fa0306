#pragma once

#include <optional>

namespace platform::ui {

// A timing curve: progress from 0 to 1 over time (a spring may overshoot before it settles).
class Animation {
public:
    enum class Kind { spring, timingCurve };

    // ω = 2π / response, ζ = dampingFraction.
    static Animation spring(double response, double dampingFraction, double blendDuration = 0);
    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    static Animation easeInOut(double duration) { return timingCurve(0.42, 0, 0.58, 1, duration); }
    static Animation easeOut(double duration) { return timingCurve(0, 0, 0.58, 1, duration); }
    static Animation easeIn(double duration) { return timingCurve(0.42, 0, 1, 1, duration); }
    static Animation linear(double duration) { return timingCurve(0, 0, 1, 1, duration); }

    // Runs for ever; with autoreverses every other cycle plays backwards.
    Animation repeatForever(bool autoreverses = true) const;

    // Progress at t seconds after the start.
    double value(double t) const;
    // Seconds one cycle takes (a spring: until it stays within 0.001 of its target).
    double duration() const;
    bool isFinished(double t) const { return !repeats_ && t >= duration(); }
    bool repeats() const { return repeats_; }

    friend bool operator==(const Animation&, const Animation&) = default;

private:
    double cycleValue(double t) const;
    Kind kind_ = Kind::timingCurve;
    // spring: response, damping; curve: x1, y1, x2, y2.
    double a_ = 0, b_ = 0, c_ = 0, d_ = 0;
    double duration_ = 0;
    bool repeats_ = false;
    bool autoreverses_ = false;
};

} // namespace platform::ui
