#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The rule a text breaks when it is not a link, in the order parsing checks them.
enum class UrlFault {
    character,  // a character that is neither an ASCII letter or digit nor URL punctuation
    bracket,    // "[" or "]": a link names words, never an address
    escape,     // a "%" not followed by two hex digits
    secondHash, // a "#" after the one that starts the fragment
    scheme,     // no scheme (a letter, then letters, digits, "+", "-" or ".") before a ":"
    port,       // a port that is not a number after the host's ":"
};

// An absolute URL split into the parts links are read by: scheme, host, path, query and fragment.
// Parsing is strict and looks at the link as a whole (RFC 3986 characters only, no brackets, every
// percent escape well-formed, at most one "#"), so text that is not a link never reaches anything
// that acts on one.
struct Url {
    std::string scheme; // as written
    // The authority's host, percent-decoded; absent without an authority ("scheme:path").
    std::optional<std::string> host;
    std::string path; // as written, still percent-encoded
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<Url> parse(std::string_view text);
    // The first rule `text` breaks; absent when it parses.
    static std::optional<UrlFault> faultOf(std::string_view text);

    // The path's segments, percent-decoded, each "/" a component of its own as Foundation gives
    // them: "/a/b" → "/", "a", "b".
    std::vector<std::string> pathComponents() const;
};

} // namespace base
