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

    // The caller's times must not go backwards.
    std::optional<Change> observe(const CaptureSnapshot& snapshot, TimePoint now);
    void reset();
    // What the rules find in `snapshot`, the active share held on the displays it was last found
    // on; without debounce and without changing what was observed.
    std::optional<CaptureSource> find(const CaptureSnapshot& snapshot) const;
    // Takes a source found without debounce (on wake, while a show is live with it) as the
    // active one, seen at `now`, so that its end is reported after the stop delay like any other.
    // The active share adopted again is still judged on the displays it was last found on.
    void adopt(CaptureSource source, TimePoint now);
    const std::optional<CaptureSource>& active() const { return active_; }

private:
    struct Sighting {
        std::optional<CaptureSource> source;
        // The active share, found only on the displays it was last found on.
        bool held = false;
    };
    Sighting sight(const CaptureSnapshot& snapshot) const;
    bool countsAsActive(const std::optional<CaptureSource>& found) const;

    std::optional<CaptureSource> active_;
    // The displays the active source was last found on; absent when it was adopted unseen.
    std::optional<std::vector<DisplayInfo>> activeDisplays_;
    std::optional<CaptureSource> candidate_;
    std::optional<TimePoint> candidateSince_;
    std::optional<TimePoint> lastSeen_;
};

} // namespace corvelane
