#pragma once

#include "CorvelaneCore/Support/JsonCodec.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Plain enumerations carry a text raw value. Each one provides rawValue(E) and a
// specialisation of fromRaw<E>; their JSON form is the raw value as a string.

namespace corvelane {

template <class E>
std::optional<E> fromRaw(std::string_view text);

// The usual body of fromRaw: `names` lists the raw values in declaration order.
template <class E, std::size_t N>
std::optional<E> lookupRaw(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

namespace jsoncodec {

template <class E, class J>
E decodeRaw(const J& j) {
    const auto parsed = fromRaw<E>(decode<std::string>(j));
    if (!parsed) {
        throw DecodeError("unknown case \"" + j.template get<std::string>() + "\"");
    }
    return *parsed;
}

} // namespace jsoncodec

} // namespace corvelane
