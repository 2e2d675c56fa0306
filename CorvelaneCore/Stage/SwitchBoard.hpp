#pragma once

#include "CorvelaneCore/Effects/Director.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/StageSettings.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// Turns the one-click switches on and off through the shared Director, each under its own
// owner, so a switch and a show can hold the same change. A switch is on exactly while its
// owner holds a journalled change; the board adds auto-off times and notes on top.
class SwitchBoard {
public:
    SwitchBoard(std::shared_ptr<Director> director, StageSettings settings, Clock clock);

    const std::shared_ptr<Director>& director() const { return director_; }

    StageSettings settings;
    Clock clock;
    std::string selfBundleID = "app.ostrel.corvelane";
    std::function<void()> onChange;

    const std::map<SwitchKind, TimePoint>& expiries() const { return expiries_; }
    // Why a switch did not go on.
    const std::map<SwitchKind, std::string>& notes() const { return notes_; }

    bool isOn(SwitchKind kind) const;
    int onCount() const;
    std::vector<CueRecord> toggle(SwitchKind kind);
    std::vector<CueRecord> turnOn(SwitchKind kind);
    std::vector<CueRecord> turnOff(SwitchKind kind);
    void allOff();
    // Auto-off, the periodic reconcile, and switches the user has undone by hand;
    // returns the kinds turned off.
    std::vector<SwitchKind> tick();
    // Seconds to the auto-off, never below 0; none without one.
    std::optional<double> remaining(SwitchKind kind) const;

private:
    void changed() const;

    std::shared_ptr<Director> director_;
    std::map<SwitchKind, TimePoint> expiries_;
    std::map<SwitchKind, std::string> notes_;
    std::optional<TimePoint> lastReconcile_; // absent: never
};

} // namespace corvelane
