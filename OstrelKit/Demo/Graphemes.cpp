#include "OstrelKit/Demo/Graphemes.hpp"

#include <memory>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace ostrel {

namespace {

struct TextClose {
    void operator()(UText* text) const { utext_close(text); }
};
struct BreakClose {
    void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};

} // namespace

std::vector<std::string> graphemes(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 the break positions are byte offsets into the text.
    std::unique_ptr<UText, TextClose> text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    std::unique_ptr<UBreakIterator, BreakClose> breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_SUCCESS(status)) {
        ubrk_setUText(breaks.get(), text.get(), &status);
    }
    if (U_FAILURE(status)) {
        // Without break rules the text goes in as one piece rather than not at all.
        return {std::string(utf8)};
    }
    std::vector<std::string> pieces;
    for (int32_t start = ubrk_first(breaks.get()), end = ubrk_next(breaks.get()); end != UBRK_DONE;
         start = end, end = ubrk_next(breaks.get())) {
        pieces.emplace_back(utf8.substr(std::size_t(start), std::size_t(end - start)));
    }
    return pieces;
}

} // namespace ostrel
