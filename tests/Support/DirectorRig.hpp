#pragma once

#include "CorvelaneCore/Effects/Director.hpp"
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"
#include "CorvelaneCore/Effects/ManualClock.hpp"
#include "Support/SpyStageSystem.hpp"
#include "Support/TempDir.hpp"

#include <memory>
#include <string>

namespace corvelane::testkit {

inline const std::string microphone = "BuiltInMicrophoneDevice";

// Keys and values the Director tests share.
inline const EffectKey dock(EffectKind::dockAutohide);
inline const EffectKey dark(EffectKind::darkMode);
inline const EffectKey volume(EffectKind::alertVolume);
inline const EffectKey dnd(EffectKind::doNotDisturb);
inline const JournalValue on = JournalValue::boolean(true);
inline const JournalValue off = JournalValue::boolean(false);

// A Director over a simulated Mac (demo apps, display 1, one microphone), a journal file in a
// fresh folder and a clock moved by hand.
struct DirectorRig {
    TempDir dir;
    std::filesystem::path journalFile = dir / "support" / "journal.json";
    std::shared_ptr<FakeStageSystem> fake =
        std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps(), std::string("com.apple.Keynote"),
                                          std::vector<DisplayID>{1}, std::vector<std::string>{microphone});
    std::shared_ptr<SpyStageSystem> spy = std::make_shared<SpyStageSystem>(fake);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(fromUnixSeconds(1'700'000'000));
    std::shared_ptr<JournalStore> store = std::make_shared<JournalStore>(journalFile);
    std::shared_ptr<Director> director = makeDirector();

    // A new Director on the same journal file, as after a restart.
    std::shared_ptr<Director> makeDirector() {
        store = std::make_shared<JournalStore>(journalFile);
        return std::make_shared<Director>(spy, store, [clock = clock] { return clock->now; });
    }
    std::vector<JournalEntry> onDisk() const { return JournalStore(journalFile).load(); }

    // As with a folder that cannot be written: every write of the journal fails, and so does a
    // check that it could be rewritten, until unblockJournal(). The folder moves away with what
    // it holds and a plain file takes its place.
    void blockJournal() {
        std::filesystem::create_directories(journalFile.parent_path());
        std::filesystem::rename(journalFile.parent_path(), dir / "held");
        base::writeFileAtomically(journalFile.parent_path(), "");
    }
    void unblockJournal() {
        std::filesystem::remove(journalFile.parent_path());
        std::filesystem::rename(dir / "held", journalFile.parent_path());
    }
};

} // namespace corvelane::testkit
