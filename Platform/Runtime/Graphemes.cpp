#include "Platform/Runtime/Graphemes.hpp"

#include "Foundation/CHandle.hpp"

#include <memory>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace platform::runtime {

namespace {} // namespace

std::vector<std::string> graphemes(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 the break positions are byte offsets into the text.
    base::CHandle<UText, utext_close> text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    base::CHandle<UBreakIterator, ubrk_close> breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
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

} // namespace platform::runtime
