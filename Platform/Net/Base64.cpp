/*
 * Converts between bytes and standard padded base64 text. The encoder packs three bytes at a time
 * into a 24-bit group and writes four alphabet characters, padding a short final group with '='.
 * The decoder reverses this through a 256-entry table built at compile time from the same
 * alphabet. It refuses any text the encoder would not have produced exactly.
 */
#include "Platform/Net/Base64.hpp"

#include <array>

namespace platform::net {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte value outside the alphabet maps to -1, so the decoder refuses it with one lookup;
// each alphabet character maps to its index 0..63.
constexpr std::array<int, 256> makeTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr auto decodeTable = makeTable();

} // namespace

std::optional<Bytes> decodeBase64Strict(std::string_view text) {
    // Only whole four-character groups pass; empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only at the end of the final group, and only in its last two places.
                if (!last || j < 2) {
                    return std::nullopt;
                }
                ++padding;
                values[j] = 0;
                continue;
            }
            // A data character after an '=' in the same group, as in "QQ=A", is refused.
            if (padding > 0) {
                return std::nullopt;
            }
            values[j] = decodeTable[static_cast<unsigned char>(c)];
            if (values[j] < 0) {
                return std::nullopt;
            }
        }
        // Four 6-bit values pack into 24 bits: "TWFu" gives 19, 22, 5, 46, which is 0x4D616E, the
        // bytes 'M', 'a', 'n'.
        const std::uint32_t group =
            (static_cast<std::uint32_t>(values[0]) << 18) | (static_cast<std::uint32_t>(values[1]) << 12) |
            (static_cast<std::uint32_t>(values[2]) << 6) | static_cast<std::uint32_t>(values[3]);
        // Bits hidden under the padding must be zero, so each byte string has one spelling.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) {
            return std::nullopt;
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        // Two '=' leave one byte of the group, one '=' leaves two, none leaves three.
        if (padding < 2) {
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (padding < 1) {
            out.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return out;
}

std::string encodeBase64(const Bytes& bytes) {
    std::string out;
    // The size rounds up to whole groups: 4 bytes need 2 groups, so 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // For 4 bytes the second group has left 1, so it writes two characters and "==".
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (left > 2) {
            group |= bytes[i + 2];
        }
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
        out.push_back(left > 1 ? alphabet[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? alphabet[group & 63] : '=');
    }
    return out;
}

} // namespace platform::net
