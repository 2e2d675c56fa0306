#pragma once

#include <string>
#include <string_view>

namespace corvelane {

// Lower case for the ASCII letters only: the words it serves (cue words, kind titles) are ASCII.
inline std::string lowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace corvelane
