#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime {

// The text cut into what a reader sees as single characters (extended grapheme clusters): an
// accent or an emoji sequence is one piece. Ill-formed UTF-8 is kept byte for byte.
std::vector<std::string> graphemes(std::string_view utf8);

} // namespace platform::runtime
