/*
 * Holds the result of one Director step as a variant of eleven cases, built only through the named
 * static factories because the value constructor is private. Skipped and Failed are the only cases
 * that carry a reason string, and both equality and the JSON form include it. to_json writes each
 * case by name and attaches the reason as payload for those two. from_json accepts exactly the
 * eleven names, reads a payload only where hasReason says so, and rebuilds the outcome through
 * fromCase.
 */
#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace corvelane {

// How one step of the Director on one cue ended.
class CueOutcome {
public:
    struct Applied {
        friend bool operator==(const Applied&, const Applied&) = default;
    };
    struct AlreadySo {
        friend bool operator==(const AlreadySo&, const AlreadySo&) = default;
    };
    struct Joined {
        friend bool operator==(const Joined&, const Joined&) = default;
    };
    struct Skipped {
        std::string reason;
        friend bool operator==(const Skipped&, const Skipped&) = default;
    };
    struct Failed {
        std::string reason;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Restored {
        friend bool operator==(const Restored&, const Restored&) = default;
    };
    struct AlreadyBack {
        friend bool operator==(const AlreadyBack&, const AlreadyBack&) = default;
    };
    struct LeftAlone {
        friend bool operator==(const LeftAlone&, const LeftAlone&) = default;
    };
    struct Gone {
        friend bool operator==(const Gone&, const Gone&) = default;
    };
    struct Deferred {
        friend bool operator==(const Deferred&, const Deferred&) = default;
    };
    struct StillHeld {
        friend bool operator==(const StillHeld&, const StillHeld&) = default;
    };
    using Value = std::variant<Applied, AlreadySo, Joined, Skipped, Failed, Restored, AlreadyBack, LeftAlone,
                               Gone, Deferred, StillHeld>;

    // Default construction holds the variant's first alternative, Applied, so an unset outcome
    // compares equal to applied().
    CueOutcome() = default;
    static CueOutcome applied() { return CueOutcome(Applied{}); }
    static CueOutcome alreadySo() { return CueOutcome(AlreadySo{}); }
    static CueOutcome joined() { return CueOutcome(Joined{}); }
    static CueOutcome skipped(std::string reason) { return CueOutcome(Skipped{std::move(reason)}); }
    static CueOutcome failed(std::string reason) { return CueOutcome(Failed{std::move(reason)}); }
    static CueOutcome restored() { return CueOutcome(Restored{}); }
    static CueOutcome alreadyBack() { return CueOutcome(AlreadyBack{}); }
    static CueOutcome leftAlone() { return CueOutcome(LeftAlone{}); }
    static CueOutcome gone() { return CueOutcome(Gone{}); }
    static CueOutcome deferred() { return CueOutcome(Deferred{}); }
    static CueOutcome stillHeld() { return CueOutcome(StillHeld{}); }

    const Value& value() const { return value_; }
    // The case name, as in the JSON form ("alreadySo").
    std::string_view caseName() const;
    std::string label() const;
    std::string shortLabel() const;
    // Skipped, failed and deferred: the system could not do what it should.
    bool isProblem() const;

    // Two outcomes are equal only when they hold the same case and, for skipped and failed, the
    // same reason text: failed("a") differs from failed("b").
    friend bool operator==(const CueOutcome&, const CueOutcome&) = default;

    // Builds the outcome of the named case; reason is used only by skipped and failed.
    static std::optional<CueOutcome> fromCase(std::string_view name, std::string reason = {});
    // Only these two names carry a reason in the JSON form; deferred has none, even though
    // isProblem() counts it.
    static bool hasReason(std::string_view name) { return name == "skipped" || name == "failed"; }

private:
    explicit CueOutcome(Value value) : value_(std::move(value)) {}
    Value value_;
};

template <class J>
void to_json(J& j, const CueOutcome& outcome) {
    // The reason-carrying cases are matched first so that their text travels as the case payload;
    // every other case is written by its name alone.
    if (const auto* skipped = std::get_if<CueOutcome::Skipped>(&outcome.value())) {
        j = jsoncodec::makeCase<J>("skipped", skipped->reason);
    } else if (const auto* failed = std::get_if<CueOutcome::Failed>(&outcome.value())) {
        j = jsoncodec::makeCase<J>("failed", failed->reason);
    } else {
        j = jsoncodec::makeCase<J>(outcome.caseName());
    }
}

template <class J>
void from_json(const J& j, CueOutcome& outcome) {
    const auto member =
        jsoncodec::readCase(j, {"applied", "alreadySo", "joined", "skipped", "failed", "restored",
                                "alreadyBack", "leftAlone", "gone", "deferred", "stillHeld"});
    // For the nine cases without a reason, no payload is read and an empty reason is passed on.
    const auto reason = CueOutcome::hasReason(member.name) ? jsoncodec::casePayload<std::string>(member) : "";
    outcome = *CueOutcome::fromCase(member.name, reason);
}

} // namespace corvelane
