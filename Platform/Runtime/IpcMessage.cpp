/*
 * Turns IpcMessage values into single protocol lines and reads them back. parseIpcLine matches the
 * verb at the start of a line and checks its fields; lineOf writes the line a message would have.
 * ipcFault accepts a message only when that line is within the limit, is UTF-8 without control
 * characters, and parses back to an equal message, so formatIpcLine never sends a line the reader
 * would reject or read differently. IpcLineReader splits received bytes into lines across reads
 * and drops any line over the limit.
 */
#include "Platform/Runtime/IpcMessage.hpp"

#include "Foundation/Url.hpp"
#include "Platform/Runtime/Utf8.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace platform::runtime {

namespace {

// Bytes below 0x20 and DEL count; bytes of 0x80 and up, which are parts of UTF-8 sequences, do
// not.
bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Empty text, trailing characters, and a leading space or plus sign (from_chars takes neither) are
// refused, and so are inf and nan, which from_chars would read.
std::optional<double> finiteNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// to_chars without a precision writes the shortest text that reads back to the same double, so a
// parsed line compares equal to its message; 32 bytes hold any such text.
std::string numberText(double value) {
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// Exactly `count` finite numbers separated by single spaces.
template <std::size_t count>
std::optional<std::array<double, count>> finiteNumbers(std::string_view text) {
    std::array<double, count> values{};
    for (std::size_t i = 0; i < count; ++i) {
        // Only the last number takes the rest of the text, so "1 2 3" with a count of 2 fails: "2
        // 3" is not one number.
        const auto space = i + 1 < count ? text.find(' ') : std::string_view::npos;
        const auto value = finiteNumber(text.substr(0, space));
        // A missing space before a later field means too few numbers: "1" with a count of 2 fails
        // here.
        if (!value || (i + 1 < count && space == std::string_view::npos)) {
            return std::nullopt;
        }
        values[i] = *value;
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return values;
}

// A whole decimal number (modifier flags, a click count).
bool wholeNumber(std::string_view text, std::uint64_t& number) {
    // Unsigned parsing refuses a minus sign, and a value above 2^64 - 1 is an error rather than a
    // wrapped number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// `count` finite numbers, then the modifier flags when there is one more field.
template <std::size_t count>
std::optional<std::array<double, count>> pointsAndFlags(std::string_view text, std::uint64_t& flags) {
    std::size_t end = 0;
    // Finds the space after the count-th number: in "1 2 5" with a count of 2 it stops at index 3,
    // so "1 2" are the numbers and "5" the flags; in "1 2" it reaches npos and there are no flags.
    for (std::size_t i = 0; i < count && end != std::string_view::npos; ++i) {
        end = text.find(' ', i == 0 ? 0 : end + 1);
    }
    const auto numbers = finiteNumbers<count>(text.substr(0, end));
    // Flags that are present must be one whole number: "1 2 " (an empty field) and "1 2 5 6" both
    // fail.
    if (!numbers || (end != std::string_view::npos && !wholeNumber(text.substr(end + 1), flags))) {
        return std::nullopt;
    }
    return numbers;
}

// The argument after `verb ` when the line starts with it.
std::optional<std::string_view> argument(std::string_view line, std::string_view verb) {
    // The verb must be followed by a space and at least one more byte, so "key" or "key " alone
    // matches nothing.
    if (line.size() <= verb.size() + 1 || line.substr(0, verb.size()) != verb || line[verb.size()] != ' ') {
        return std::nullopt;
    }
    return line.substr(verb.size() + 1);
}

// What is wrong with a line whatever its verb.
std::optional<std::string_view> lineFault(std::string_view line) {
    // The faults are checked in this order, and only the first one found is reported.
    if (line.size() > ipcLineLimit) {
        return "is too long";
    }
    if (!isValidUtf8(line)) {
        return "is not UTF-8";
    }
    if (hasControlCharacters(line)) {
        return "holds control characters";
    }
    return std::nullopt;
}

// A line over the limit, said of what the caller sends: a link or a cue's word shares the line
// with the verb before it.
std::string_view tooLong(const IpcMessage& message) {
    // The build stops here if the limit changes without the sentences below; their 2044 is 2048
    // less the four bytes of the verb and its space.
    static_assert(ipcLineLimit == 2048, "the sentences name the limit");
    if (std::holds_alternative<IpcMessage::Url>(message.value())) {
        return "is too long to send (a link holds at most 2044 bytes)"; // after "url "
    }
    if (std::holds_alternative<IpcMessage::Cue>(message.value())) {
        return "is too long to send (a cue holds at most 2044 bytes)"; // after "cue "
    }
    return "is too long to send (a request holds at most 2048 bytes)";
}

// The rule a link breaks, in the words the user reads after "that link".
std::string_view linkFault(base::UrlFault fault) {
    // port, and any value the switch does not name, fall through to the sentence after it.
    switch (fault) {
    case base::UrlFault::character:
        return "is not well-formed (ASCII letters, digits and URL punctuation only)";
    case base::UrlFault::bracket:
        return "is not well-formed (no brackets: a link names words, never an address)";
    case base::UrlFault::escape:
        return "is not well-formed (% only before two hex digits)";
    case base::UrlFault::secondHash:
        return "is not well-formed (one # at most, where the fragment starts)";
    case base::UrlFault::scheme:
        return "is not well-formed (first a scheme: a letter, then letters, digits, +, - or ., then a colon)";
    case base::UrlFault::port:
        break;
    }
    return "is not well-formed (after the host, a colon only before a port of digits)";
}

// The message's line, without its newline, whether or not it reads back.
std::string lineOf(const IpcMessage& message) {
    if (const auto* url = std::get_if<IpcMessage::Url>(&message.value())) {
        return "url " + url->url;
    }
    if (const auto* cue = std::get_if<IpcMessage::Cue>(&message.value())) {
        // An empty word gives "cue ", which reads back as a cue with an empty word, not as a cue
        // without one.
        return cue->word ? "cue " + *cue->word : "cue";
    }
    if (const auto* notification = std::get_if<IpcMessage::Notification>(&message.value())) {
        return "notification " + notification->name +
               (notification->object ? " " + *notification->object : "");
    }
    if (const auto* screenshot = std::get_if<IpcMessage::Screenshot>(&message.value())) {
        return "screenshot " + screenshot->path;
    }
    if (const auto* elements = std::get_if<IpcMessage::Elements>(&message.value())) {
        return "elements " + elements->path;
    }
    if (const auto* click = std::get_if<IpcMessage::Click>(&message.value())) {
        // The count is written only when it is not 1, and then the flags go out even when 0,
        // because the parser takes the count only as a fourth field: a double click at (3, 4) is
        // "click 3 4 0 2".
        const bool single = click->count == 1;
        return (click->secondary ? "rightclick " : "click ") + numberText(click->x) + " " +
               numberText(click->y) +
               (click->modifierFlags != 0 || !single ? " " + std::to_string(click->modifierFlags) : "") +
               (single ? "" : " " + std::to_string(click->count));
    }
    // Zero flags are left out; the parser reads a missing flags field as 0.
    if (const auto* drag = std::get_if<IpcMessage::Drag>(&message.value())) {
        return "drag " + numberText(drag->fromX) + " " + numberText(drag->fromY) + " " +
               numberText(drag->toX) + " " + numberText(drag->toY) +
               (drag->modifierFlags != 0 ? " " + std::to_string(drag->modifierFlags) : "");
    }
    if (const auto* pointer = std::get_if<IpcMessage::Pointer>(&message.value())) {
        return "pointer " + numberText(pointer->x) + " " + numberText(pointer->y);
    }
    if (const auto* scroll = std::get_if<IpcMessage::Scroll>(&message.value())) {
        return "scroll " + numberText(scroll->x) + " " + numberText(scroll->y) + " " + numberText(scroll->dy);
    }
    // Every alternative not matched above reaches std::get, which throws bad_variant_access unless
    // the value is a Key.
    return "key " + std::get<IpcMessage::Key>(message.value()).combo;
}

} // namespace

std::optional<IpcMessage> parseIpcLine(std::string_view line) {
    // A CR before the newline is dropped, so CRLF lines parse too; the reader's limit leaves one
    // byte for it.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (lineFault(line)) {
        return std::nullopt;
    }
    // Either the bare verb, or the verb and a space with anything after it; "cuex" fails both
    // tests and matches no verb.
    if (line == "cue" || line.rfind("cue ", 0) == 0) {
        std::optional<std::string> word;
        if (line.size() > 3) {
            word = std::string(line.substr(4));
        }
        return IpcMessage::cue(std::move(word));
    }
    if (const auto rest = argument(line, "notification")) {
        // The name runs to the first space and the rest, spaces included, is the object:
        // "notification a b c" has name "a" and object "b c". A second space right after the verb
        // leaves the name empty, which is refused.
        const auto space = rest->find(' ');
        const std::string_view name = rest->substr(0, space);
        if (name.empty()) {
            return std::nullopt;
        }
        return IpcMessage::notification(std::string(name),
                                        space == std::string_view::npos
                                            ? std::nullopt
                                            : std::optional(std::string(rest->substr(space + 1))));
    }
    if (line.rfind("url ", 0) == 0) {
        // Only a link the app can read: anything else would be dropped there without a word.
        const std::string_view url = line.substr(4);
        if (url.empty() || !base::Url::parse(url)) {
            return std::nullopt;
        }
        return IpcMessage::url(std::string(url));
    }
    if (const auto path = argument(line, "screenshot")) {
        // argument never returns an empty text, so front() always has a byte; only a path starting
        // with "/" is taken.
        return path->front() == '/' ? std::optional(IpcMessage::screenshot(std::string(*path)))
                                    : std::nullopt;
    }
    if (const auto path = argument(line, "elements")) {
        return path->front() == '/' ? std::optional(IpcMessage::elements(std::string(*path))) : std::nullopt;
    }
    for (const bool secondary : {false, true}) {
        if (const auto rest = argument(line, secondary ? "rightclick" : "click")) {
            // The point, the modifier flags, then the click count when there is one.
            std::string_view fields = *rest;
            std::uint64_t flags = 0, count = 1;
            // Exactly three spaces means four fields, the last being the count. With fewer spaces
            // the count stays 1; with more, the flags field holds a space and pointsAndFlags
            // refuses it.
            if (std::count(fields.begin(), fields.end(), ' ') == 3) {
                const auto last = fields.rfind(' ');
                if (!wholeNumber(fields.substr(last + 1), count) || count < 1 ||
                    count > IpcMessage::Click::mostClicks) {
                    return std::nullopt;
                }
                fields = fields.substr(0, last);
            }
            const auto p = pointsAndFlags<2>(fields, flags);
            if (!p) {
                return std::nullopt;
            }
            return secondary ? IpcMessage::rightClick((*p)[0], (*p)[1], flags, int(count))
                             : IpcMessage::click((*p)[0], (*p)[1], flags, int(count));
        }
    }
    if (const auto rest = argument(line, "drag")) {
        std::uint64_t flags = 0;
        // drag takes four numbers and optional flags, with no count.
        const auto p = pointsAndFlags<4>(*rest, flags);
        return p ? std::optional(IpcMessage::drag((*p)[0], (*p)[1], (*p)[2], (*p)[3], flags)) : std::nullopt;
    }
    if (const auto point = argument(line, "pointer")) {
        // pointer and scroll take no flags: an extra field is trailing text to the last number and
        // fails.
        const auto p = finiteNumbers<2>(*point);
        return p ? std::optional(IpcMessage::pointer((*p)[0], (*p)[1])) : std::nullopt;
    }
    if (const auto turn = argument(line, "scroll")) {
        const auto s = finiteNumbers<3>(*turn);
        return s ? std::optional(IpcMessage::scroll((*s)[0], (*s)[1], (*s)[2])) : std::nullopt;
    }
    if (const auto combo = argument(line, "key")) {
        // A combo is one token; any space in it refuses the line.
        return combo->find(' ') == std::string_view::npos
                   ? std::optional(IpcMessage::key(std::string(*combo)))
                   : std::nullopt;
    }
    // An unknown verb yields no message, as a malformed line does.
    return std::nullopt;
}

std::optional<std::string_view> ipcFault(const IpcMessage& message) {
    // The check runs on the very line that would be sent, so the limit and character checks match
    // what the reader sees.
    const std::string line = lineOf(message);
    if (line.size() > ipcLineLimit) {
        return tooLong(message);
    }
    if (const auto fault = lineFault(line)) {
        return fault;
    }
    // A link's fault is named from Url::faultOf before the round trip below, so the user reads
    // which rule it breaks.
    if (const auto* url = std::get_if<IpcMessage::Url>(&message.value())) {
        if (const auto fault = base::Url::faultOf(url->url)) {
            return linkFault(*fault);
        }
    }
    // The round trip catches everything else the parser would refuse or read differently: a
    // notification named "a b" with no object is written "notification a b", which reads back as
    // name "a" with object "b", so it is refused.
    const auto back = parseIpcLine(line);
    if (back && *back == message) {
        return std::nullopt;
    }
    return "is not well-formed";
}

std::optional<std::string> formatIpcLine(const IpcMessage& message) {
    if (ipcFault(message)) {
        return std::nullopt;
    }
    return lineOf(message) + "\n";
}

// Bytes may arrive split anywhere: pending_ carries a partial line from one feed to the next, so
// "ab" then "c\nd" returns "abc" and keeps "d" for later.
std::vector<std::string> IpcLineReader::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        const std::string_view chunk = bytes.substr(0, newline);
        // Once a line is over the limit nothing more of it is kept until its newline, so memory
        // stays bounded however long the line runs.
        if (!discarding_) {
            if (pending_.size() + chunk.size() > ipcLineLimit + 1) { // +1 for a CR before the newline
                discarding_ = true;
                pending_.clear();
            } else {
                pending_.append(chunk);
            }
        }
        if (newline == std::string_view::npos) {
            break;
        }
        if (!discarding_) {
            // A line is handed on with its CR, if it has one, for parseIpcLine to remove; a lone
            // newline gives an empty string.
            lines.push_back(std::move(pending_));
        }
        pending_.clear();
        // After each newline the next line starts fresh, even when this one was dropped.
        discarding_ = false;
        bytes.remove_prefix(newline + 1);
    }
    return lines;
}

} // namespace platform::runtime
