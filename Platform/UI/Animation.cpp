/*
 * Computes animation progress over time for two families: damped springs from a closed-form
 * solution, and cubic Bézier timing curves inverted numerically. Factories fill the kind and four
 * shared parameter slots and fix a per-cycle duration. value() wraps cycleValue() with repetition
 * and autoreversal, and a non-repeating animation snaps to exactly 1 once its duration has passed.
 */
#include "Platform/UI/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

// A spring counts as settled once it stays within this distance of 1; spring() derives its
// duration from this value.
constexpr double settleTolerance = 0.001;

// One coordinate of a cubic Bézier from (0,0) to (1,1) with control values p1, p2.
double bezier(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// Solves x(s) = x for s, Newton first and bisection when the slope is too flat.
double solveCurve(double x1, double x2, double x) {
    // Starts from s = x, which is exact for the linear curve, then takes up to eight Newton steps
    // kept inside 0…1.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(x1, x2, s) - x;
        if (std::abs(err) < 1e-7) {
            return s;
        }
        const double d = bezierSlope(x1, x2, s);
        if (std::abs(d) < 1e-6) {
            break;
        }
        s = std::clamp(s - err / d, 0.0, 1.0);
    }
    // The fallback bisection relies on x(s) rising steadily. That holds because timingCurve clamps
    // both x control values to 0…1.
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 50; ++i) {
        const double v = bezier(x1, x2, s);
        if (std::abs(v - x) < 1e-7) {
            break;
        }
        (v < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return s;
}

} // namespace

Animation Animation::spring(double response, double dampingFraction, double) {
    Animation a;
    a.kind_ = Kind::spring;
    // Flooring both values keeps ω = 2π/response finite and ζ above zero, since duration divides
    // by ζω. The third argument is not used.
    a.a_ = std::max(response, 1e-3);
    a.b_ = std::max(dampingFraction, 1e-3);
    const double omega = 2 * std::numbers::pi / a.a_;
    const double zeta = a.b_;
    if (zeta < 1) {
        // The envelope e^(−ζωt)·√(1 + (ζω/ω_d)²) bounds |1 − x|.
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double amplitude = std::sqrt(1 + std::pow(zeta * omega / omegaD, 2));
        // For example, response 0.5 and ζ 0.5 give ω ≈ 12.57, ω_d ≈ 10.88 and amplitude ≈ 1.155,
        // so duration ≈ ln(1155)/6.28 ≈ 1.12 s.
        a.duration_ = std::log(amplitude / settleTolerance) / (zeta * omega);
    } else {
        // Critically damped or slower: step until inside the tolerance.
        double t = 0;
        // This relies on kind_, a_ and b_ already being set above. Every ζ ≥ 1 uses the critically
        // damped curve in cycleValue, so response 1 settles after about 1.47 s. The 60 s cap
        // bounds the loop.
        while (std::abs(1 - a.cycleValue(t)) >= settleTolerance && t < 60) {
            t += 0.001;
        }
        a.duration_ = t;
    }
    return a;
}

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration) {
    Animation a;
    a.kind_ = Kind::timingCurve;
    a.a_ = std::clamp(x1, 0.0, 1.0);
    a.b_ = y1;
    a.c_ = std::clamp(x2, 0.0, 1.0);
    a.d_ = y2;
    // y values stay unclamped so an eased curve may overshoot; a negative duration becomes 0, and
    // cycleValue then gives 1 straight away.
    a.duration_ = std::max(duration, 0.0);
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const {
    Animation a = *this;
    a.repeats_ = true;
    a.autoreverses_ = autoreverses;
    return a;
}

double Animation::duration() const {
    return duration_;
}

double Animation::cycleValue(double t) const {
    if (t <= 0) {
        return 0;
    }
    // A spring ignores duration_ and may pass 1 before it settles.
    if (kind_ == Kind::spring) {
        const double omega = 2 * std::numbers::pi / a_;
        const double zeta = b_;
        if (zeta < 1) {
            const double omegaD = omega * std::sqrt(1 - zeta * zeta);
            return 1 - std::exp(-zeta * omega * t) *
                           (std::cos(omegaD * t) + (zeta * omega / omegaD) * std::sin(omegaD * t));
        }
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    }
    if (duration_ <= 0 || t >= duration_) {
        return 1;
    }
    // Elapsed time is turned into the curve parameter s by inverting x(s), and y(s) is returned as
    // progress.
    return bezier(b_, d_, solveCurve(a_, c_, t / duration_));
}

double Animation::value(double t) const {
    if (!repeats_) {
        // Returning exactly 1 once finished cuts off the spring's remaining tail of under 0.001.
        return isFinished(t) ? 1 : cycleValue(t);
    }
    // A zero duration would divide by zero, so a 1 s period is used instead. Negative t counts as
    // 0.
    const double period = duration_ > 0 ? duration_ : 1;
    const double cycles = std::floor(std::max(t, 0.0) / period);
    const double within = std::max(t, 0.0) - cycles * period;
    const double v = cycleValue(within);
    // Odd cycles run backwards. With duration 2 and t = 3, cycles = 1 and within = 1, so the
    // result is 1 − cycleValue(1).
    const bool backwards = autoreverses_ && static_cast<long long>(cycles) % 2 == 1;
    return backwards ? 1 - v : v;
}

} // namespace platform::ui
