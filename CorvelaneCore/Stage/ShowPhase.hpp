/*
 * Holds where a show stands as one of three alternatives in a variant, built only through the
 * standby, dark and live factories because the constructor is private. Only Standby carries data,
 * the moment its countdown ends. Show moves dark to standby to live, or straight from dark to
 * live, and back to dark.
 */
#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <optional>
#include <variant>

namespace corvelane {

// Where a show stands: counting down to a start, no show, or live.
class ShowPhase {
public:
    struct Standby {
        TimePoint until;
        friend bool operator==(const Standby&, const Standby&) = default;
    };
    struct Dark {
        friend bool operator==(const Dark&, const Dark&) = default;
    };
    struct Live {
        friend bool operator==(const Live&, const Live&) = default;
    };

    static ShowPhase standby(TimePoint until) { return ShowPhase(Standby{until}); }
    static ShowPhase dark() { return ShowPhase(Dark{}); }
    static ShowPhase live() { return ShowPhase(Live{}); }

    bool isDark() const { return std::holds_alternative<Dark>(value_); }
    bool isLive() const { return std::holds_alternative<Live>(value_); }
    // The moment the countdown ends; none unless counting down.
    std::optional<TimePoint> standbyUntil() const {
        if (const auto* standby = std::get_if<Standby>(&value_)) {
            return standby->until;
        }
        return std::nullopt;
    }
    const std::variant<Standby, Dark, Live>& value() const { return value_; }

    // Two phases are equal only in the same alternative; two standbys must also share their end.
    friend bool operator==(const ShowPhase&, const ShowPhase&) = default;

private:
    explicit ShowPhase(std::variant<Standby, Dark, Live> value) : value_(value) {}
    std::variant<Standby, Dark, Live> value_;
};

} // namespace corvelane
