#pragma once

#include "Foundation/JsonCodec.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// Plain enumerations carry a text raw value. An enumeration opts in by declaring, beside it,
//     constexpr std::array<std::string_view, N> rawValues(E)
// listing the raw values in declaration order; argument-dependent lookup finds that table, and
// rawValue, fromRaw and the JSON form (the raw value as a string) all read it.

namespace base {

template <class E>
concept RawRepresentable = std::is_enum_v<E> && requires(E value) {
    rawValues(value).size();
};

template <RawRepresentable E>
constexpr std::string_view rawValue(E value) {
    return rawValues(value)[static_cast<std::size_t>(value)];
}

template <RawRepresentable E>
constexpr std::optional<E> fromRaw(std::string_view text) {
    const auto names = rawValues(E{});
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

namespace jsoncodec {

template <RawRepresentable E, class J>
E decodeRaw(const J& j) {
    const auto text = decode<std::string>(j);
    const auto parsed = fromRaw<E>(text);
    if (!parsed) {
        throw DecodeError("unknown case \"" + text + "\"");
    }
    return *parsed;
}

} // namespace jsoncodec

} // namespace base

// The JSON form of every raw-representable enumeration: its raw value as a string.
template <base::RawRepresentable E>
struct nlohmann::adl_serializer<E, void> {
    template <class J>
    static void to_json(J& j, E value) {
        j = std::string(base::rawValue(value));
    }
    template <class J>
    static void from_json(const J& j, E& value) {
        value = base::jsoncodec::decodeRaw<E>(j);
    }
};
