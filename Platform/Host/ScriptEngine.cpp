/*
 * Understands a small fixed set of AppleScript sentences. compile runs the host's fault hook, then
 * tokenize turns the source into words, quoted texts, numbers and brackets, and parse matches the
 * tokens against four whole-sentence patterns, each giving one CompiledScript alternative;
 * anything else gives nullopt. execute also runs the fault hook, then refuses System Events
 * scripts whose Automation grant is denied. GetAlertVolume is answered from the host's state, and
 * every other script is applied inside one host_.change.
 */
#include "Platform/Host/ScriptEngine.hpp"

#include "Platform/Host/SystemServices.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace platform::host {

namespace {

// `value` holds the token's text: a word lowered, a quoted text without its quotes and escapes, or
// a number's raw characters.
struct Token {
    enum class Kind { word, text, number, open, close } kind;
    std::string value; // words lowered; texts unescaped
};

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Returns nullopt for the whole source on any character outside whitespace, brackets, quotes,
// digits, '-' and letters (a '.' or ',' fails it), and on an unterminated string or a trailing
// backslash.
std::optional<std::vector<Token>> tokenize(std::string_view source) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '(' || c == ')') {
            tokens.push_back({c == '(' ? Token::Kind::open : Token::Kind::close, std::string(1, c)});
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= source.size()) {
                    return std::nullopt; // unterminated string
                }
                if (source[i] == '"') {
                    ++i;
                    break;
                }
                if (source[i] == '\\') {
                    if (i + 1 >= source.size()) {
                        return std::nullopt;
                    }
                    ++i;
                }
                // After a backslash, the next character is taken literally: `\"` adds a quote,
                // `\n` adds the letter n.
                text += source[i++];
            }
            tokens.push_back({Token::Kind::text, text});
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            const std::size_t start = i++;
            while (i < source.size() && std::isdigit(static_cast<unsigned char>(source[i]))) {
                ++i;
            }
            tokens.push_back({Token::Kind::number, std::string(source.substr(start, i - start))});
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            const std::size_t start = i;
            while (i < source.size() && std::isalpha(static_cast<unsigned char>(source[i]))) {
                ++i;
            }
            // Words are lowered so keywords match in any case; text tokens keep their case, so
            // "system events" fails the check against "System Events".
            tokens.push_back({Token::Kind::word, lowered(source.substr(start, i - start))});
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

// Matches a pattern of words; "(" and ")" stand for the brackets, "$text" for a string,
// "$value" for the one variable part (a boolean word or an integer).
class Matcher {
public:
    explicit Matcher(const std::vector<Token>& tokens) : tokens_(tokens) {}

    // Clears the captures on each call, so one Matcher is reused across patterns. Succeeds only
    // when the pattern uses up every token: `set volume alert volume 5 6` fails because one token
    // is left over.
    bool match(std::initializer_list<std::string_view> pattern) {
        value_.reset();
        text_.reset();
        std::size_t i = 0;
        for (const auto part : pattern) {
            if (i >= tokens_.size()) {
                return false;
            }
            const Token& token = tokens_[i++];
            // Accepts a word or a number here; boolean() and integer() then decide whether it has
            // the right kind.
            if (part == "$value") {
                if (token.kind != Token::Kind::word && token.kind != Token::Kind::number) {
                    return false;
                }
                value_ = token;
            } else if (part == "$text") {
                if (token.kind != Token::Kind::text) {
                    return false;
                }
                text_ = token.value;
            } else if (part == "(" || part == ")") {
                if (token.kind != (part == "(" ? Token::Kind::open : Token::Kind::close)) {
                    return false;
                }
            } else if (token.kind != Token::Kind::word || token.value != part) {
                return false;
            }
        }
        return i == tokens_.size();
    }

    // Only the words "true" and "false" are booleans; `yes` matches $value but gives nullopt.
    std::optional<bool> boolean() const {
        if (!value_ || value_->kind != Token::Kind::word) {
            return std::nullopt;
        }
        if (value_->value == "true" || value_->value == "false") {
            return value_->value == "true";
        }
        return std::nullopt;
    }

    // The whole token must parse: "-" gives nullopt, and so does "99999999999999999999", which is
    // out of range for 64 bits.
    std::optional<std::int64_t> integer() const {
        if (!value_ || value_->kind != Token::Kind::number) {
            return std::nullopt;
        }
        std::int64_t number = 0;
        const auto& text = value_->value;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return number;
    }

    const std::optional<std::string>& text() const { return text_; }

private:
    // A reference only, so a Matcher must not outlive the token vector it was given.
    const std::vector<Token>& tokens_;
    std::optional<Token> value_;
    std::optional<std::string> text_;
};

// The text capture is compared exactly, so only an application named "System Events" reaches the
// two System Events forms.
std::optional<CompiledScript> parse(const std::vector<Token>& tokens) {
    Matcher m(tokens);
    if (m.match({"tell", "application", "$text", "to", "set", "autohide", "of", "dock", "preferences", "to",
                 "$value"}) &&
        m.text() == "System Events" && m.boolean()) {
        return SetDockAutohide{*m.boolean()};
    }
    if (m.match({"tell", "application", "$text", "to", "tell", "appearance", "preferences", "to", "set",
                 "dark", "mode", "to", "$value"}) &&
        m.text() == "System Events" && m.boolean()) {
        return SetDarkMode{*m.boolean()};
    }
    // A word in the value slot matches the pattern but fails integer(), so the source does not
    // compile.
    if (m.match({"set", "volume", "alert", "volume", "$value"}) && m.integer()) {
        return SetAlertVolume{*m.integer()};
    }
    if (m.match({"alert", "volume", "of", "(", "get", "volume", "settings", ")"})) {
        return GetAlertVolume{};
    }
    return std::nullopt;
}

} // namespace

std::optional<CompiledScript> ScriptEngine::compile(std::string_view source) {
    // Any fault from the host makes the source fail to compile, as any unmatched source does.
    if (host_.enter(HostCall::scriptCompile, std::string(source))) {
        return std::nullopt;
    }
    const auto tokens = tokenize(source);
    return tokens ? parse(*tokens) : std::nullopt;
}

ScriptOutcome ScriptEngine::execute(const CompiledScript& script) {
    // A fault from the host becomes the script's error, with its number and message and no result.
    if (const auto fault = host_.enter(HostCall::scriptExecute)) {
        return {ScriptError{fault->number, fault->message}, std::nullopt};
    }
    const bool toSystemEvents =
        std::holds_alternative<SetDockAutohide>(script) || std::holds_alternative<SetDarkMode>(script);
    if (toSystemEvents) {
        const auto& grants = host_.state().automation;
        const auto grant = grants.find(std::string(systemEventsBundleID));
        // Only an explicit denied grant blocks the script; a missing entry goes on and is recorded
        // as allowed inside the change below.
        if (grant != grants.end() && grant->second == AutomationGrant::denied) {
            return {
                ScriptError{errAEEventNotPermitted, "Not authorized to send Apple events to System Events."},
                std::nullopt};
        }
    }
    // Reading the volume neither checks a grant nor changes the state.
    if (std::holds_alternative<GetAlertVolume>(script)) {
        return {std::nullopt, host_.state().alertVolume};
    }
    host_.change([&](HostState& state) {
        if (toSystemEvents) {
            state.automation[std::string(systemEventsBundleID)] = AutomationGrant::allowed;
        }
        if (const auto* dock = std::get_if<SetDockAutohide>(&script)) {
            state.setPreference(dockDomain, "autohide", nlohmann::json(dock->on));
        } else if (const auto* dark = std::get_if<SetDarkMode>(&script)) {
            // Dark mode on stores "Dark"; off passes nullopt instead of any value.
            state.setPreference(globalDomain, "AppleInterfaceStyle",
                                dark->on ? std::optional<nlohmann::json>("Dark") : std::nullopt);
        } else if (const auto* volume = std::get_if<SetAlertVolume>(&script)) {
            // Clamped in 64 bits before narrowing: 150 stores 100 and -5 stores 0.
            state.alertVolume = static_cast<std::int32_t>(std::clamp<std::int64_t>(volume->volume, 0, 100));
        }
    });
    // An empty outcome: no error and no result.
    return {};
}

} // namespace platform::host
