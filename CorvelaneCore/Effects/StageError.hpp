#pragma once

#include <exception>
#include <string>
#include <variant>

namespace corvelane {

// What stage-system operations throw. what() is the text the rest of the system shows for it.
class StageError : public std::exception {
public:
    struct Failed {
        std::string sentence;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct RefusedInTestRun {
        friend bool operator==(const RefusedInTestRun&, const RefusedInTestRun&) = default;
    };
    struct TargetGone {
        friend bool operator==(const TargetGone&, const TargetGone&) = default;
    };
    using Value = std::variant<Failed, RefusedInTestRun, TargetGone>;

    // The change was tried and did not take effect.
    static StageError failed(std::string sentence) { return StageError(Failed{std::move(sentence)}); }
    // The journal could not be saved before a change, so the change was not made.
    static StageError journalUnwritten();
    // The real system changes nothing while the process is a test run.
    static StageError refusedInTestRun() { return StageError(RefusedInTestRun{}); }
    // The app, display or input device that the key names no longer exists.
    static StageError targetGone() { return StageError(TargetGone{}); }

    const Value& value() const { return value_; }
    bool isTargetGone() const { return std::holds_alternative<TargetGone>(value_); }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const StageError& a, const StageError& b) { return a.value_ == b.value_; }

private:
    explicit StageError(Value value);
    Value value_;
    std::string description_;
};

} // namespace corvelane
