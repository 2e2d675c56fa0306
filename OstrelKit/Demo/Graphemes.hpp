#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The text cut into what a reader sees as single characters (extended grapheme clusters), so an
// accent or an emoji sequence is typed as one key. Ill-formed UTF-8 is kept byte for byte.
std::vector<std::string> graphemes(std::string_view utf8);

} // namespace ostrel
