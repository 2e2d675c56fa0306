#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

using Bytes = std::vector<std::uint8_t>;

// Standard alphabet, padded. Anything else (line breaks and spaces included) is refused.
std::optional<Bytes> decodeBase64Strict(std::string_view text);
std::string encodeBase64(const Bytes& bytes);

} // namespace platform::net
