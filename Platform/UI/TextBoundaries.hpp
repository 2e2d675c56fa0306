#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

// Where a caret may stand in a UTF-8 text (byte offsets between the characters a reader sees, so
// an accent or an emoji sequence is never split) and where its words are, as the Mac's text keys
// find them: a word is a run of letters and digits.
class TextBoundaries {
public:
    explicit TextBoundaries(const std::string& text);

    std::size_t size() const { return starts_.back(); }
    // The caret place at or before `at`.
    std::size_t floor(std::size_t at) const;
    // One character back or on from `at`, stopping at the text's ends.
    std::size_t before(std::size_t at) const;
    std::size_t after(std::size_t at) const;
    // ⌥← and ⌥→: the start of the word before `at`, the end of the word after it (the text's
    // start or end when there is none).
    std::size_t wordStartBefore(std::size_t at) const;
    std::size_t wordEndAfter(std::size_t at) const;
    // What a double-click on the character starting at `at` selects: its word, or the character
    // alone when it is not part of one.
    std::pair<std::size_t, std::size_t> wordAround(std::size_t at) const;

private:
    // The index of the character starting at or containing `at`.
    std::size_t characterAt(std::size_t at) const;

    std::vector<std::size_t> starts_; // each character's first byte, then the text's size
    std::vector<bool> inWord_;        // whether each character is a letter or a digit
};

} // namespace platform::ui
