/*
 * Keeps the pasteboard's text and change count in the host's shared state. clearContents empties
 * the text and bumps the count in one change, but setString leaves the count alone, so a writer
 * clears first, as pbcopy does.
 */
#include "Platform/Host/Pasteboard.hpp"

namespace platform::host {

std::int64_t Pasteboard::clearContents() {
    host_.change([](HostState& state) {
        state.pasteboardText.reset();
        ++state.pasteboardChangeCount;
    });
    return changeCount();
}

void Pasteboard::setString(const std::string& text) {
    host_.change([&text](HostState& state) { state.pasteboardText = text; });
}

std::optional<std::string> Pasteboard::string() {
    return host_.state().pasteboardText;
}

std::int64_t Pasteboard::changeCount() {
    return host_.state().pasteboardChangeCount;
}

} // namespace platform::host
