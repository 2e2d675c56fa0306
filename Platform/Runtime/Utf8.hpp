#pragma once

#include <string>
#include <string_view>

namespace platform::runtime {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Decodes bytes as UTF-8, replacing each maximal ill-formed subsequence with U+FFFD; never fails.
std::string repairUtf8(std::string_view bytes);

} // namespace platform::runtime
