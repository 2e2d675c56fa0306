#include "Foundation/Url.hpp"

#include "Foundation/HexDigit.hpp"

#include <algorithm>
#include <cstddef>
#include <variant>

namespace base {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Unreserved, reserved and the percent sign: every character a link may hold as written. The
// brackets of an IP literal are left out: a link names words, never an address.
bool isUrlCharacter(char c) {
    static constexpr std::string_view others = "-._~:/?#@!$&'()*+,;=%";
    return isAlpha(c) || isDigit(c) || others.find(c) != std::string_view::npos;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(text[i + 1]), low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

// The link's parts, or the first rule the text breaks.
std::variant<Url, UrlFault> readLink(std::string_view text) {
    for (const char c : text) {
        if (c == '[' || c == ']') {
            return UrlFault::bracket;
        }
        if (!isUrlCharacter(c)) {
            return UrlFault::character;
        }
    }
    // Every escape is whole, in the query and fragment too, and a fragment holds no "#".
    if (!percentDecoded(text)) {
        return UrlFault::escape;
    }
    if (std::count(text.begin(), text.end(), '#') > 1) {
        return UrlFault::secondHash;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) {
        return UrlFault::scheme;
    }
    Url url;
    url.scheme = std::string(text.substr(0, colon));
    for (const char c : url.scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return UrlFault::scheme;
        }
    }
    std::string_view rest = text.substr(colon + 1);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            authority.remove_prefix(at + 1);
        }
        // A port follows the host's one colon: a host holds none (an address that would is
        // bracketed, and refused above).
        if (const std::size_t portColon = authority.find(':'); portColon != std::string_view::npos) {
            for (const char c : authority.substr(portColon + 1)) {
                if (!isDigit(c)) {
                    return UrlFault::port;
                }
            }
            authority = authority.substr(0, portColon);
        }
        url.host = percentDecoded(authority); // its escapes were checked above
    }
    url.path = std::string(rest);
    return url;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    auto parts = readLink(text);
    if (auto* url = std::get_if<Url>(&parts)) {
        return std::move(*url);
    }
    return std::nullopt;
}

std::optional<UrlFault> Url::faultOf(std::string_view text) {
    const auto parts = readLink(text);
    if (const auto* fault = std::get_if<UrlFault>(&parts)) {
        return *fault;
    }
    return std::nullopt;
}

std::vector<std::string> Url::pathComponents() const {
    std::vector<std::string> components;
    if (path.starts_with('/')) {
        components.emplace_back("/");
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            // Checked when parsed.
            components.push_back(
                percentDecoded(std::string_view(path).substr(start, end - start)).value_or(""));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return components;
}

} // namespace base
