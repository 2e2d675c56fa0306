/*
 * Makes random version-4 identifiers from a per-thread 64-bit generator, parses and prints the
 * hyphenated 36-character form, and hashes the 16 bytes. parse and text share one byte layout:
 * each byte is two hex digits, high nibble first, and hyphens fall before bytes 4, 6, 8 and 10,
 * which are text positions 8, 13, 18 and 23.
 */
#include "Foundation/Uuid.hpp"

#include "Foundation/HexDigit.hpp"

#include <random>

namespace base {

namespace {

std::uint64_t randomWord() {
    // One seeded generator per thread: std::random_device can be slow or exhaustible per call.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    return engine();
}

bool isHyphenAt(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

Uuid::Uuid() {
    for (std::size_t half = 0; half < 2; ++half) {
        auto word = randomWord();
        for (std::size_t i = 0; i < 8; ++i) {
            // Each random word fills eight bytes, lowest byte first.
            bytes_[half * 8 + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    }
    // Setting the version and variant bits overwrites six random bits, leaving 122 random ones.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40); // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenAt(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = hexDigitValue(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // An even nibble count fills a byte's high half and an odd one its low half; the bytes
        // start zeroed, so the OR sets them exactly.
        bytes[nibble / 2] =
            static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 0x0F]);
    }
    return out;
}

} // namespace base

std::size_t std::hash<base::Uuid>::operator()(const base::Uuid& id) const noexcept {
    std::size_t h = 0;
    for (auto b : id.bytes()) {
        // A polynomial hash over the bytes; the arithmetic wraps, because size_t is unsigned.
        h = h * 131 + b;
    }
    return h;
}
