/*
 * Builds one wired-up stage for tests. A fake system with the demo apps, display 1 and one
 * microphone, an in-memory journal and a manual clock all feed a single Director. A Show and a
 * SwitchBoard then share that director, the same settings and the same clock. outcomes flattens
 * cue records into "key outcome" lines, so a whole strike can be compared as one list.
 */
#pragma once

#include "CorvelaneCore/Effects/Director.hpp"
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"
#include "CorvelaneCore/Effects/ManualClock.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/Show.hpp"
#include "CorvelaneCore/Stage/SwitchBoard.hpp"

#include <memory>
#include <string>
#include <vector>

namespace corvelane::fixtures {

// The whole stage on the simulated Mac, an in-memory journal and a hand-driven clock.
// Every callback is written into `events` so a test can check what was announced and in
// which order.
struct Stage {
    std::shared_ptr<ManualClock> manual =
        std::make_shared<ManualClock>(*parseIso8601("2026-12-13T21:00:00Z"));
    Clock clock = [c = manual] { return c->now; };
    std::shared_ptr<FakeStageSystem> mac = std::make_shared<FakeStageSystem>(
        FakeStageSystem::demoApps(), std::string("com.apple.Keynote"), std::vector<DisplayID>{1},
        std::vector<std::string>{"BuiltInMicrophoneDevice"});
    std::shared_ptr<JournalStore> journal = std::make_shared<JournalStore>();
    // Members initialize in declaration order, so manual, clock, mac and journal must stay
    // declared above director.
    std::shared_ptr<Director> director = std::make_shared<Director>(mac, journal, clock);
    std::shared_ptr<Show> show;
    std::shared_ptr<SwitchBoard> board;
    std::vector<std::string> events;

    // The callbacks capture this, so a Stage must stay where it was built; a copy's callbacks
    // would still write into the original's events.
    explicit Stage(StageSettings settings = StageSettings(), std::vector<RunSheet> sheets = {}) {
        show = std::make_shared<Show>(director, settings, std::move(sheets), clock);
        board = std::make_shared<SwitchBoard>(director, settings, clock);
        show->onChange = [this] { events.push_back("change"); };
        // Dereferences reason, so every sheet passed to onEnded is expected to carry one.
        show->onEnded = [this](const RunSheet& sheet) {
            events.push_back("ended " + std::string(rawValue(*sheet.reason)));
        };
        board->onChange = [this] { events.push_back("board"); };
    }

    void advance(double seconds) { manual->advance(seconds); }
    TimePoint now() const { return manual->now; }
    std::string value(const std::string& key) const { return mac->state(false).at(key); }
};

inline std::vector<std::string> outcomes(const std::vector<CueRecord>& records) {
    std::vector<std::string> lines;
    for (const CueRecord& record : records) {
        lines.push_back(record.key.description() + " " + std::string(record.outcome.caseName()));
    }
    return lines;
}

} // namespace corvelane::fixtures
