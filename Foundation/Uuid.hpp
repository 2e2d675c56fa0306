#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A 128-bit identifier. A default-made Uuid is a fresh random (version 4) one.
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    Uuid();
    explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // Parses the 36-character hyphenated form (8-4-4-4-12 hex digits), either case.
    static std::optional<Uuid> parse(std::string_view text);

    // The 36-character hyphenated form in upper case.
    std::string text() const;
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes bytes_;
};

} // namespace base

template <>
struct std::hash<base::Uuid> {
    std::size_t operator()(const base::Uuid& id) const noexcept;
};
