/*
 * Availability holds exactly one of four states. NeedsSetup, NeedsPermission and Unavailable each
 * carry a sentence for the user, and Ready carries none. The constructor that takes a Value is
 * private, so values come only from the default (Ready) or the four static factories. Equality
 * compares the state and, where there is one, its note, so two Unavailable values with different
 * notes differ. isReady is true only for Ready; note() is empty only for Ready.
 */
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace corvelane {

// Whether an effect kind can be used now; the note is a sentence for the user.
class Availability {
public:
    struct NeedsSetup {
        std::string note;
        friend bool operator==(const NeedsSetup&, const NeedsSetup&) = default;
    };
    struct NeedsPermission {
        std::string note;
        friend bool operator==(const NeedsPermission&, const NeedsPermission&) = default;
    };
    struct Unavailable {
        std::string note;
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    struct Ready {
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    using Value = std::variant<NeedsSetup, NeedsPermission, Unavailable, Ready>;

    // Ready: what a stage system answers unless it knows better.
    Availability() : value_(Ready{}) {}
    static Availability needsSetup(std::string note) { return Availability(NeedsSetup{std::move(note)}); }
    static Availability needsPermission(std::string note) {
        return Availability(NeedsPermission{std::move(note)});
    }
    static Availability unavailable(std::string note) { return Availability(Unavailable{std::move(note)}); }
    static Availability ready() { return Availability(Ready{}); }

    const Value& value() const { return value_; }
    std::optional<std::string> note() const;
    bool isReady() const { return std::holds_alternative<Ready>(value_); }

    friend bool operator==(const Availability&, const Availability&) = default;

private:
    explicit Availability(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace corvelane
