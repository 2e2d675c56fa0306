/*
 * Joins at most limit strings with separator between them and nothing after the last. The default
 * limit takes every string.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace corvelane {

// The first `limit` texts, joined by `separator`.
inline std::string joined(const std::vector<std::string>& texts, std::string_view separator,
                          std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    std::string result;
    // For example, {A, B, C, D} with ", " and limit 3 gives "A, B, C". An empty list or a limit of
    // 0 gives an empty string.
    for (std::size_t i = 0; i < std::min(limit, texts.size()); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += texts[i];
    }
    return result;
}

} // namespace corvelane
