#pragma once

// Strict JSON coding shared by every file format. The helpers are templates over the JSON
// type, so one codec writes sorted keys (nlohmann::json) or declaration order
// (nlohmann::ordered_json) as each file requires.
//
// Decoding checks every type itself: a wrong type is a DecodeError, never a silent default.
// Encoding refuses values JSON cannot hold faithfully (non-finite numbers, invalid UTF-8).

#include "Foundation/Iso8601.hpp"
#include "Foundation/Time.hpp"
#include "Foundation/Uuid.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace base {

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace jsoncodec {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

} // namespace detail

template <class J>
const J& expectObject(const J& j, std::string_view what = "value") {
    if (!j.is_object()) {
        throw DecodeError(std::string(what) + ": expected an object");
    }
    return j;
}

template <class J>
const J& expectArray(const J& j, std::string_view what = "value") {
    if (!j.is_array()) {
        throw DecodeError(std::string(what) + ": expected an array");
    }
    return j;
}

// Reads one value of type T. Bools must be JSON bools; integers must be JSON integers within
// T's range (unsigned types refuse negatives); floating point accepts any JSON number; dates
// are ISO-8601 texts; UUIDs their 36-character text. Other types use their from_json.
template <class T, class J>
T decode(const J& j) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            throw DecodeError("expected a bool");
        }
        return j.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) {
            throw DecodeError("expected an integer");
        }
        if (j.is_number_unsigned()) {
            const auto value = j.template get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                throw DecodeError("integer out of range");
            }
            return static_cast<T>(value);
        }
        const auto value = j.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (value < 0) {
                throw DecodeError("integer out of range");
            }
            if (static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max()) {
                throw DecodeError("integer out of range");
            }
        } else {
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
                throw DecodeError("integer out of range");
            }
        }
        return static_cast<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) {
            throw DecodeError("expected a number");
        }
        return j.template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) {
            throw DecodeError("expected a string");
        }
        return j.template get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, TimePoint>) {
        if (!j.is_string()) {
            throw DecodeError("expected a date string");
        }
        auto parsed = parseIso8601(j.template get_ref<const std::string&>());
        if (!parsed) {
            throw DecodeError("bad date");
        }
        return *parsed;
    } else if constexpr (std::is_same_v<T, Uuid>) {
        if (!j.is_string()) {
            throw DecodeError("expected a UUID string");
        }
        auto parsed = Uuid::parse(j.template get_ref<const std::string&>());
        if (!parsed) {
            throw DecodeError("bad UUID");
        }
        return *parsed;
    } else if constexpr (detail::IsVector<T>::value) {
        expectArray(j);
        // Grown as elements decode, never reserved from the count a file claims.
        T out;
        for (const auto& element : j) {
            out.push_back(decode<typename T::value_type>(element));
        }
        return out;
    } else {
        T value{};
        J::template json_serializer<T, void>::from_json(j, value);
        return value;
    }
}

// The JSON form of one value; the counterpart of decode().
template <class J, class T>
J encode(const T& value) {
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return J(value);
    } else if constexpr (std::is_same_v<T, TimePoint>) {
        return J(iso8601(value));
    } else if constexpr (std::is_same_v<T, Uuid>) {
        return J(value.text());
    } else if constexpr (detail::IsVector<T>::value) {
        J out = J::array();
        for (const auto& element : value) {
            out.push_back(encode<J>(element));
        }
        return out;
    } else {
        J out;
        J::template json_serializer<T, void>::to_json(out, value);
        return out;
    }
}

template <class T, class J>
T required(const J& object, std::string_view key) {
    expectObject(object);
    const auto found = object.find(std::string(key));
    if (found == object.end()) {
        throw DecodeError("missing \"" + std::string(key) + "\"");
    }
    try {
        return decode<T>(*found);
    } catch (const DecodeError& error) {
        throw DecodeError("\"" + std::string(key) + "\": " + error.what());
    }
}

// A missing member and a null one both read as absent; any other wrong type is an error.
template <class T, class J>
std::optional<T> optional(const J& object, std::string_view key) {
    expectObject(object);
    const auto found = object.find(std::string(key));
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    try {
        return decode<T>(*found);
    } catch (const DecodeError& error) {
        throw DecodeError("\"" + std::string(key) + "\": " + error.what());
    }
}

template <class J, class T>
void put(J& object, std::string_view key, const T& value) {
    object[std::string(key)] = encode<J>(value);
}

// An absent optional is left out.
template <class J, class T>
void putOptional(J& object, std::string_view key, const std::optional<T>& value) {
    if (value) {
        put(object, key, *value);
    }
}

// Single-case objects for enumerations with payloads: {"name": {"_0": payload}} or {"name": {}}.
template <class J>
J makeCase(std::string_view name) {
    J out = J::object();
    out[std::string(name)] = J::object();
    return out;
}

template <class J, class T>
J makeCase(std::string_view name, const T& payload) {
    J inner = J::object();
    put(inner, "_0", payload);
    J out = J::object();
    out[std::string(name)] = std::move(inner);
    return out;
}

template <class J>
struct CaseMember {
    std::string name;
    const J* value; // always an object
};

// Finds the one member among `names` (other members are ignored). None, two or more, or a
// case value that is not an object is an error.
template <class J>
CaseMember<J> readCase(const J& j, std::initializer_list<std::string_view> names) {
    expectObject(j);
    std::optional<CaseMember<J>> found;
    for (auto name : names) {
        const auto it = j.find(std::string(name));
        if (it == j.end()) {
            continue;
        }
        if (found) {
            throw DecodeError("more than one case");
        }
        found = CaseMember<J>{std::string(name), &*it};
    }
    if (!found) {
        throw DecodeError("no known case");
    }
    expectObject(*found->value, found->name);
    return *found;
}

template <class T, class J>
T casePayload(const CaseMember<J>& member) {
    return required<T>(*member.value, "_0");
}

// The JSON text, or nothing when the tree holds a NaN or infinity (which the library would
// quietly write as null) or a string that is not valid UTF-8.
template <class J>
std::optional<std::string> dumpStrict(const J& j, int indent = -1) {
    std::vector<const J*> pending{&j};
    while (!pending.empty()) {
        const J* node = pending.back();
        pending.pop_back();
        if (node->is_number_float() && !std::isfinite(node->template get<double>())) {
            return std::nullopt;
        }
        if (node->is_structured()) {
            for (const auto& child : *node) {
                pending.push_back(&child);
            }
        }
    }
    try {
        return j.dump(indent, ' ', false, J::error_handler_t::strict);
    } catch (const typename J::exception&) {
        return std::nullopt;
    }
}

// Arrays and objects nested deeper than this make a text unreadable: every file we read is far
// shallower, and copying or writing a deeper tree would recurse until the stack overflows.
inline constexpr std::size_t maxDepth = 64;

// Whether arrays and objects in `text` nest deeper than `limit`, found without building anything.
// Exact for well-formed JSON, the only kind parse() goes on to accept.
inline bool nestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Parses text into a tree, or nothing when it is not well-formed JSON or nests deeper than maxDepth.
template <class J>
std::optional<J> parse(std::string_view text) {
    if (nestsDeeperThan(text, maxDepth)) {
        return std::nullopt;
    }
    J parsed = J::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace jsoncodec

} // namespace base
