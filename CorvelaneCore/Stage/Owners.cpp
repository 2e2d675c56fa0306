/*
 * Builds and parses the journal owner name that a switch uses: "switch." followed by its raw
 * value.
 */
#include "CorvelaneCore/Stage/Owners.hpp"

namespace corvelane {

namespace {

constexpr std::string_view switchPrefix = "switch.";

} // namespace

std::string owner(SwitchKind kind) {
    return std::string(switchPrefix) + std::string(rawValue(kind));
}

std::optional<SwitchKind> switchOwning(std::string_view owner) {
    // substr clamps to the text's length, so a short name such as "stage" simply fails the prefix
    // test.
    if (owner.substr(0, switchPrefix.size()) != switchPrefix) {
        return std::nullopt;
    }
    return fromRaw<SwitchKind>(owner.substr(switchPrefix.size()));
}

} // namespace corvelane
