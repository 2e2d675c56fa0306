#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// An absolute address with a scheme, as the URL parser accepts it.
struct Url {
    std::string text;   // normalised form
    std::string scheme; // lower case

    static std::optional<Url> parse(std::string_view text);
    bool isWeb() const { return scheme == "http" || scheme == "https"; }
};

} // namespace platform::net
