#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <optional>
#include <string>
#include <variant>

namespace corvelane {

// The value of an effect as the stage system reads and writes it and the journal keeps it.
class JournalValue {
public:
    struct Bool {
        bool value;
        friend bool operator==(const Bool&, const Bool&) = default;
    };
    struct Number {
        double value;
        friend bool operator==(const Number&, const Number&) = default;
    };
    struct Text {
        std::string value;
        friend bool operator==(const Text&, const Text&) = default;
    };
    using Value = std::variant<Bool, Number, Text>;

    JournalValue() = default;
    static JournalValue boolean(bool value) { return JournalValue(Bool{value}); }
    static JournalValue number(double value) { return JournalValue(Number{value}); }
    static JournalValue text(std::string value) { return JournalValue(Text{std::move(value)}); }

    const Value& value() const { return value_; }
    std::optional<bool> boolValue() const;

    // Tolerant comparison for values read back from the Mac: numbers within (strictly) 0.011,
    // nothing matches an absent value, NaN matches nothing.
    bool matches(const std::optional<JournalValue>& other) const;

    // "on"/"off"; whole numbers without a point ("20"), others with two decimals ("0.50").
    std::string description() const;

    // Exact: the same case and an equal payload.
    friend bool operator==(const JournalValue&, const JournalValue&) = default;

private:
    explicit JournalValue(Value value) : value_(std::move(value)) {}
    Value value_;
};

template <class J>
void to_json(J& j, const JournalValue& value) {
    std::visit(
        [&j](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, JournalValue::Bool>) {
                j = jsoncodec::makeCase<J>("bool", payload.value);
            } else if constexpr (std::is_same_v<T, JournalValue::Number>) {
                j = jsoncodec::makeCase<J>("number", payload.value);
            } else {
                j = jsoncodec::makeCase<J>("text", payload.value);
            }
        },
        value.value());
}

template <class J>
void from_json(const J& j, JournalValue& value) {
    const auto member = jsoncodec::readCase(j, {"bool", "number", "text"});
    if (member.name == "bool") {
        value = JournalValue::boolean(jsoncodec::casePayload<bool>(member));
    } else if (member.name == "number") {
        value = JournalValue::number(jsoncodec::casePayload<double>(member));
    } else {
        value = JournalValue::text(jsoncodec::casePayload<std::string>(member));
    }
}

} // namespace corvelane
