#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/CaptureRules.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace corvelane {

// Debounces window lists into capture changes: a source must persist for startDelay
// before it is reported, and the active one must be missing for stopDelay before it ends.
// A display change does not end the active share: its mark stays where it was drawn while the
// display's size changes under it, so the screen is judged against the displays the active
// source was last found on until the mark goes or changes so that those no longer take it.
// While a show is live, another share drawn for those displays counts there too, so that a share
// handed from one app to another through the show's own display change is one switch of source.
class CaptureWatcher {
public:
    class Change {
    public:
        struct Started {
            CaptureSource source;
            friend bool operator==(const Started&, const Started&) = default;
        };
        struct Ended {
            CaptureSource source;
            friend bool operator==(const Ended&, const Ended&) = default;
        };
        struct Switched {
            CaptureSource from;
            CaptureSource to;
            friend bool operator==(const Switched&, const Switched&) = default;
        };

        static Change started(CaptureSource source) { return Change(Started{std::move(source)}); }
        static Change ended(CaptureSource source) { return Change(Ended{std::move(source)}); }
        static Change switched(CaptureSource from, CaptureSource to) {
            return Change(Switched{std::move(from), std::move(to)});
        }

        const std::variant<Started, Ended, Switched>& value() const { return value_; }
        const Started* asStarted() const { return std::get_if<Started>(&value_); }
        const Ended* asEnded() const { return std::get_if<Ended>(&value_); }
        const Switched* asSwitched() const { return std::get_if<Switched>(&value_); }

        friend bool operator==(const Change&, const Change&) = default;

    private:
        explicit Change(std::variant<Started, Ended, Switched> value) : value_(std::move(value)) {}
        std::variant<Started, Ended, Switched> value_;
    };

    explicit CaptureWatcher(DetectionOptions options);

    DetectionOptions options;
    double startDelay = 1.5;
    double stopDelay = 3.0;

    // The caller's times must not go backwards. `showLive` lets any share found on the displays
    // the active one was last found on count (as a switch, never as a start).
    std::optional<Change> observe(const CaptureSnapshot& snapshot, TimePoint now, bool showLive);
    void reset();
    // What the rules find in `snapshot`, a share held on the displays the active one was last
    // found on counted as observe() counts it; without debounce and without changing anything.
    std::optional<CaptureSource> find(const CaptureSnapshot& snapshot, bool showLive) const;
    // Takes what find(snapshot, true) gives, found without debounce (on wake, while a show is
    // live with it), as the active source seen at `now`, so that its end is reported after the
    // stop delay like any other; nothing found forgets everything, as reset() does. A share found
    // on the displays the active one was last found on is still judged on those.
    void adopt(const CaptureSnapshot& snapshot, TimePoint now);
    const std::optional<CaptureSource>& active() const { return active_; }

private:
    struct Sighting {
        std::optional<CaptureSource> source;
        // Found only on the displays the active share was last found on.
        bool held = false;
    };
    Sighting sight(const CaptureSnapshot& snapshot, bool showLive) const;
    bool countsAsActive(const std::optional<CaptureSource>& found) const;

    std::optional<CaptureSource> active_;
    // The displays the active source was last found on; absent while none is active.
    std::optional<std::vector<DisplayInfo>> activeDisplays_;
    std::optional<CaptureSource> candidate_;
    std::optional<TimePoint> candidateSince_;
    std::optional<TimePoint> lastSeen_;
};

} // namespace corvelane
