/*
 * Shortens an availability note. The lowered note is searched for each rule's words in order, and
 * the first hit returns that rule's phrase. Otherwise the note is measured in grapheme clusters
 * and cut.
 */
#include "Corvelane/DesignKit/ShortNote.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <vector>

namespace corvelane {

namespace {

struct Rule {
    std::array<std::string_view, 4> words;
    std::string_view result;
};

// Order matters: a note that mentions both a shortcut and a microphone gets "Needs setup". Empty
// words pad the fixed-size arrays and are skipped. Matching is by substring, so "allowed" also
// hits "allow".
constexpr std::array<Rule, 3> rules{{
    {{"shortcut", "divider", "set up", ""}, "Needs setup"},
    {{"automation", "accessibility", "allow", "permission"}, "Needs permission"},
    {{"microphone", "", "", ""}, "No microphone"},
}};

// ASCII lower case is enough: every word the rules look for is ASCII.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

// Byte offsets where each grapheme cluster ends; one per byte when the text cannot be segmented.
std::vector<std::size_t> clusterEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), std::int64_t(text.size()), &status);
    const std::unique_ptr<UText, decltype(&utext_close)> ownedText(utext, utext_close);
    // `status` is passed through each ICU call, so an earlier failure makes the later ones do
    // nothing and leads to the per-byte fallback.
    UBreakIterator* iterator = ubrk_open(UBRK_CHARACTER, nullptr, nullptr, 0, &status);
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> ownedIterator(iterator, ubrk_close);
    if (U_SUCCESS(status)) {
        ubrk_setUText(iterator, utext, &status);
    }
    if (U_FAILURE(status)) {
        for (std::size_t i = 1; i <= text.size(); ++i) {
            ends.push_back(i);
        }
        return ends;
    }
    ubrk_first(iterator);
    for (std::int32_t end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
        ends.push_back(std::size_t(end));
    }
    return ends;
}

} // namespace

std::string shortNote(const std::string& note) {
    const std::string lower = lowered(note);
    for (const Rule& rule : rules) {
        for (const std::string_view word : rule.words) {
            if (!word.empty() && lower.find(word) != std::string::npos) {
                return std::string(rule.result);
            }
        }
    }
    const auto ends = clusterEnds(note);
    // A note of 22 or fewer clusters is kept, and an empty note, which has no ends, is returned as
    // it is. `ends[20]` is the byte end of the 21st cluster.
    if (ends.size() < 23) {
        return note;
    }
    return note.substr(0, ends[20]) + "\u2026";
}

} // namespace corvelane
