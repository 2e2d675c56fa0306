#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::runtime {

// One request from another process to the live instance: a link to open (`url <url>`), a cue
// with an optional word (`cue [word]`; `cue ` carries the empty word), a distributed
// notification with its name and optional text object (`notification <name>[ <object>]`; the
// object is the rest of the line, spaces included), or an act on the emulated screen: a picture
// of it written to a file (`screenshot <absolute path>`), what assistive software reads of the
// app's windows written to a file (`elements <absolute path>`), a click or right-click at a point
// of the displays' space with the modifier keys held (`click <x> <y>[ <modifier flags>]`,
// `rightclick …`; the flags in decimal, none when left out), a drag with the left button from one
// point to another holding the modifier keys (`drag <x1> <y1> <x2> <y2>[ <modifier flags>]`), the
// pointer moved there
// (`pointer <x> <y>`), the wheel turned there (`scroll <x> <y> <dy>`, positive towards the
// content's end) or a key combination (`key <combo>`, e.g. `key cmd+shift+a`).
class IpcMessage {
public:
    struct Url {
        std::string url;
        friend bool operator==(const Url&, const Url&) = default;
    };
    struct Cue {
        std::optional<std::string> word;
        friend bool operator==(const Cue&, const Cue&) = default;
    };
    struct Notification {
        std::string name;
        std::optional<std::string> object;
        friend bool operator==(const Notification&, const Notification&) = default;
    };
    struct Screenshot {
        std::string path;
        friend bool operator==(const Screenshot&, const Screenshot&) = default;
    };
    struct Elements {
        std::string path;
        friend bool operator==(const Elements&, const Elements&) = default;
    };
    struct Click {
        double x = 0;
        double y = 0;
        bool secondary = false; // the right button
        // The modifier keys held (NSEvent modifier flag bits).
        std::uint64_t modifierFlags = 0;
        // How many clicks in a row there (2: a double-click, 3: a triple-click).
        int count = 1;
        static constexpr int mostClicks = 3;
        friend bool operator==(const Click&, const Click&) = default;
    };
    struct Drag {
        double fromX = 0;
        double fromY = 0;
        double toX = 0;
        double toY = 0;
        std::uint64_t modifierFlags = 0;
        friend bool operator==(const Drag&, const Drag&) = default;
    };
    struct Pointer {
        double x = 0;
        double y = 0;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };
    struct Scroll {
        double x = 0;
        double y = 0;
        double dy = 0;
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };
    struct Key {
        std::string combo;
        friend bool operator==(const Key&, const Key&) = default;
    };
    using Value =
        std::variant<Url, Cue, Notification, Screenshot, Elements, Click, Drag, Pointer, Scroll, Key>;

    static IpcMessage url(std::string url) { return IpcMessage(Url{std::move(url)}); }
    static IpcMessage cue(std::optional<std::string> word) { return IpcMessage(Cue{std::move(word)}); }
    static IpcMessage notification(std::string name, std::optional<std::string> object) {
        return IpcMessage(Notification{std::move(name), std::move(object)});
    }
    static IpcMessage screenshot(std::string path) { return IpcMessage(Screenshot{std::move(path)}); }
    static IpcMessage elements(std::string path) { return IpcMessage(Elements{std::move(path)}); }
    static IpcMessage click(double x, double y, std::uint64_t modifierFlags = 0, int count = 1) {
        return IpcMessage(Click{x, y, false, modifierFlags, count});
    }
    static IpcMessage rightClick(double x, double y, std::uint64_t modifierFlags = 0, int count = 1) {
        return IpcMessage(Click{x, y, true, modifierFlags, count});
    }
    static IpcMessage drag(double fromX, double fromY, double toX, double toY,
                           std::uint64_t modifierFlags = 0) {
        return IpcMessage(Drag{fromX, fromY, toX, toY, modifierFlags});
    }
    static IpcMessage pointer(double x, double y) { return IpcMessage(Pointer{x, y}); }
    static IpcMessage scroll(double x, double y, double dy) { return IpcMessage(Scroll{x, y, dy}); }
    static IpcMessage key(std::string combo) { return IpcMessage(Key{std::move(combo)}); }

    const Value& value() const { return value_; }
    friend bool operator==(const IpcMessage&, const IpcMessage&) = default;

private:
    explicit IpcMessage(Value value) : value_(std::move(value)) {}
    Value value_;
};

// Longest line accepted, in bytes, without its newline.
inline constexpr std::size_t ipcLineLimit = 2048;

// Reads one line (without the newline; one trailing CR is allowed). Absent when the line is
// malformed: an unknown verb, a missing or empty argument (but a cue's word), a URL that does not
// parse as one (base::Url), a key or notification name with spaces, a screenshot or elements path
// that is not absolute, a click or right-click that is not two finite numbers and optional flags,
// a drag that is not four finite numbers and optional flags,
// a pointer that is not two finite numbers, a scroll that is not three, control characters,
// invalid UTF-8 or more than ipcLineLimit bytes.
std::optional<IpcMessage> parseIpcLine(std::string_view line);

// Why the server would drop the message's line, as the predicate of a sentence whose subject the
// caller names ("is not UTF-8"; for a link that is no URL, the rule it breaks); absent when it
// would read back as the same message.
std::optional<std::string_view> ipcFault(const IpcMessage& message);

// The line for a message, newline included; absent when ipcFault finds one (so a client never
// sends what the server drops).
std::optional<std::string> formatIpcLine(const IpcMessage& message);

// Splits a byte stream into lines, dropping every line longer than the limit whole (the rest
// of it up to its newline included) without ever holding more than the limit.
class IpcLineReader {
public:
    // Complete lines found in `bytes`, without their newlines. Only a newline ends a line: what
    // is left without one when the stream ends was cut off, and is never a line.
    std::vector<std::string> feed(std::string_view bytes);

private:
    std::string pending_;
    bool discarding_ = false;
};

} // namespace platform::runtime
