/*
 * Splits a UTF-8 text once into grapheme clusters and records each cluster's first byte and
 * whether it starts with a letter or digit. Every query then maps a byte offset to a cluster index
 * by binary search over those starts and walks the word flags from there. The starts end with the
 * text's size, so starts_[i + 1] exists for every cluster index i.
 */
#include "Platform/UI/TextBoundaries.hpp"

#include "Platform/Runtime/Graphemes.hpp"

#include <algorithm>
#include <glib.h>

namespace platform::ui {

TextBoundaries::TextBoundaries(const std::string& text) {
    std::size_t at = 0;
    for (const auto& character : runtime::graphemes(text)) {
        starts_.push_back(at);
        // A letter or digit, whatever marks it carries.
        const gunichar first = g_utf8_get_char_validated(character.data(), gssize(character.size()));
        // Invalid or cut-off sequences read as -1 or -2 and count as outside any word.
        inWord_.push_back(first != gunichar(-1) && first != gunichar(-2) && g_unichar_isalnum(first));
        at += character.size();
    }
    // This final entry lets after() and the word walks read one past the last character; for an
    // empty text, size() reads it as 0.
    starts_.push_back(at);
}

std::size_t TextBoundaries::characterAt(std::size_t at) const {
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
    // upper_bound finds the first start greater than `at`, so the entry before it holds `at`. With
    // starts {0, 2, 5} and at 3, next points at 5 and the answer is 1. An offset at or past the
    // end yields the final entry's index.
    return std::size_t(next - starts_.begin()) - 1;
}

std::size_t TextBoundaries::floor(std::size_t at) const {
    return at >= size() ? size() : starts_[characterAt(at)];
}

std::size_t TextBoundaries::before(std::size_t at) const {
    at = std::min(at, size());
    const std::size_t i = characterAt(at);
    if (starts_[i] < at) {
        return starts_[i]; // inside a character: to its start
    }
    // At a boundary, step back to the previous character's start, or stay at 0.
    return i == 0 ? 0 : starts_[i - 1];
}

std::size_t TextBoundaries::after(std::size_t at) const {
    return at >= size() ? size() : starts_[characterAt(at) + 1];
}

std::size_t TextBoundaries::wordStartBefore(std::size_t at) const {
    std::size_t i = characterAt(floor(at));
    while (i > 0 && !inWord_[i - 1]) {
        --i;
    }
    while (i > 0 && inWord_[i - 1]) {
        --i;
    }
    return starts_[i];
}

std::size_t TextBoundaries::wordEndAfter(std::size_t at) const {
    const std::size_t count = inWord_.size();
    std::size_t i = characterAt(floor(at));
    while (i < count && !inWord_[i]) {
        ++i;
    }
    while (i < count && inWord_[i]) {
        ++i;
    }
    return starts_[i];
}

std::pair<std::size_t, std::size_t> TextBoundaries::wordAround(std::size_t at) const {
    if (at >= size()) {
        return {size(), size()};
    }
    std::size_t first = characterAt(at), last = first + 1;
    if (inWord_[first]) {
        while (first > 0 && inWord_[first - 1]) {
            --first;
        }
        while (last < inWord_.size() && inWord_[last]) {
            ++last;
        }
    }
    return {starts_[first], starts_[last]};
}

} // namespace platform::ui
