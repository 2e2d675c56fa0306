#pragma once

#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::host {

// The general pasteboard (NSPasteboard.general), plain text only. It lives in the host's state,
// so another process (corvelane-host, a test) reads what this one copied.
class Pasteboard {
public:
    explicit Pasteboard(Host& host) : host_(host) {}

    // Empties the pasteboard; returns the new change count.
    std::int64_t clearContents();
    // Puts the text on it as its string type.
    void setString(const std::string& text);
    // The string on it; absent when it holds none.
    std::optional<std::string> string();
    std::int64_t changeCount();

private:
    Host& host_;
};

} // namespace platform::host
