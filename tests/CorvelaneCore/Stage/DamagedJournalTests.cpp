// A journal damaged between two launches: every entry that still decodes whole is put back (a
// file cut short gives those before the cut), the rest stays for people to read in a copy kept
// beside it, and the recovered run sheet says how many were put back (not the covered desktop,
// which died with the process and is dropped).
#include "CorvelaneCore/Effects/Director.hpp"
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"
#include "CorvelaneCore/Effects/ManualClock.hpp"
#include "CorvelaneCore/Stage/Show.hpp"
#include "Support/FolderNames.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace corvelane {
namespace {

namespace fs = std::filesystem;

// Keys claimed before the crash; desktop is claimed too but never appears in the expected put-back
// lists or the later state checks.
const EffectKey dock(EffectKind::dockAutohide);
const EffectKey dark(EffectKind::darkMode);
const EffectKey volume(EffectKind::alertVolume);
const EffectKey desktop(EffectKind::desktopIcons);

// nlohmann::json::parse throws on invalid text, so this is applied only to the intact journal; the
// result is written back out with two-space indentation.
std::string withJson(const std::string& text, const std::function<void(nlohmann::json&)>& edit) {
    auto json = nlohmann::json::parse(text);
    edit(json);
    return json.dump(2);
}

TEST(DamagedJournal, WhatDecodesIsPutBackAndTheWholeFileIsKeptAside) {
    struct Case {
        const char* name;
        std::string (*damage)(const std::string& text);
        std::vector<EffectKey> putBack;
        // What the recovered sheet says of the journal.
        const char* told;
    };
    // Claims are made in the order dock, desktop, dark, volume, so cutting at darkMode leaves only
    // dock to put back and cutting at alertVolume leaves dock and dark; no reported count includes
    // desktop.
    const std::vector<Case> cases = {
        {"cut in the middle of an entry",
         [](const std::string& text) { return text.substr(0, text.find("darkMode")); },
         {dock},
         "Part of its journal couldn't be read; the 1 entry that could was put back"},
        {"NUL bytes from the middle of an entry on",
         [](const std::string& text) {
             const auto cut = text.find("alertVolume");
             // The NUL run replaces the tail byte for byte, so the file keeps its original size.
             return text.substr(0, cut) + std::string(text.size() - cut, '\0');
         },
         {dock, dark},
         "Part of its journal couldn't be read; the 2 entries that could were put back"},
        {"over the size limit before the last entry",
         [](const std::string& text) {
             std::string padded = text;
             // rfind searches back from the alertVolume entry for the line that opens it and
             // inserts maxStateFileBytes spaces there, pushing the last entry past the size limit
             // while the earlier ones stay readable.
             return padded.insert(text.rfind("\n    {", text.find("alertVolume")),
                                  std::string(base::maxStateFileBytes, ' '));
         },
         {dock, dark},
         "Part of its journal couldn't be read; the 2 entries that could were put back"},
        {"one bad entry among good ones",
         [](const std::string& text) {
             // Entry index 2 is the dark claim, so only it fails to decode, and dock and volume
             // come back.
             return withJson(text, [](nlohmann::json& j) { j["entries"][2]["state"] = "bogus"; });
         },
         {dock, volume},
         "Part of its journal couldn't be read; the 2 entries that could were put back"},
        {"the version a text",
         [](const std::string& text) {
             // Even though every entry still decodes, a version that is text, or missing as in the
             // next case, makes the report say that part of the journal couldn't be read.
             return withJson(text, [](nlohmann::json& j) { j["version"] = "1"; });
         },
         {dock, dark, volume},
         "Part of its journal couldn't be read; the 3 entries that could were put back"},
        {"no version",
         [](const std::string& text) {
             return withJson(text, [](nlohmann::json& j) { j.erase("version"); });
         },
         {dock, dark, volume},
         "Part of its journal couldn't be read; the 3 entries that could were put back"},
        {"garbage",
         [](const std::string&) {
             // Bytes that are not JSON at all: nothing is put back and the message takes its other
             // form.
             return std::string("\x7f"
                                "ELF\x02\x01 not a journal");
         },
         {},
         "Its journal couldn't be read, so nothing was put back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const auto file = dir / "journal.json";
        // A manual clock makes the copy's name predictable: it carries the clock's time at the
        // second launch, 60 s after the first.
        auto manual = std::make_shared<ManualClock>(*parseIso8601("2026-12-15T06:00:00Z"));
        const Clock clock = [manual] { return manual->now; };
        auto mac =
            std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps(), std::string("com.apple.Keynote"),
                                              std::vector<DisplayID>{1}, std::vector<std::string>{});
        // The system's state before any claim, used later to tell which claims were undone.
        const auto before = mac->state(true);
        {
            // The journal is left holding four claims when this director goes out of scope, as
            // after a crash.
            Director crashed(mac, std::make_shared<JournalStore>(file), clock);
            crashed.claim(dock, JournalValue::boolean(true), "stage");
            crashed.claim(desktop, JournalValue::boolean(true), "stage");
            crashed.claim(dark, JournalValue::boolean(true), "stage");
            crashed.claim(volume, JournalValue::number(0), "stage");
        }
        // The damaged text replaces the journal before the second launch.
        const auto damaged = c.damage(*readWholeFile(file));
        ASSERT_TRUE(writeFileAtomically(file, damaged));
        manual->advance(60);

        // Constructing a director on the same file already keeps the damaged copy, which is
        // checked before the show recovers.
        auto director = std::make_shared<Director>(mac, std::make_shared<JournalStore>(file), clock);
        const auto kept = dir / "journal.json.damaged-2026-12-15T06:01:00Z";
        // The size limit passed is the damaged length, so the oversized case can be read whole.
        EXPECT_EQ(readWholeFile(kept, damaged.size()), damaged);
        Show show(director, StageSettings(), {}, clock);
        const auto sheet = show.recoverAtLaunch();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->how, "Corvelane quit unexpectedly. " + std::string(c.told) +
                                  "; a copy was kept as journal.json.damaged-2026-12-15T06:01:00Z");
        // Each entry put back yields one strike on the sheet.
        EXPECT_EQ(sheet->strike.size(), c.putBack.size());
        EXPECT_EQ(show.recoverAtLaunch(), std::nullopt); // told once
        for (const auto& key : {dock, dark, volume}) {
            const bool back = std::find(c.putBack.begin(), c.putBack.end(), key) != c.putBack.end();
            // A key's state is back to its pre-claim value exactly when it was put back; keys that
            // could not be decoded stay as the crashed director left them.
            EXPECT_EQ(mac->state(true).at(key.description()) == before.at(key.description()), back)
                << key.description();
        }

        // Later saves, of an empty journal and of a full one, leave the copy alone.
        EXPECT_FALSE(fs::exists(file));
        // Recovery leaves no journal file; this claim and releaseAll save an empty journal, and
        // the next claim saves a full one.
        director->claim(dark, JournalValue::boolean(false), "stage");
        director->releaseAll("stage");
        director->claim(dock, JournalValue::boolean(true), "stage");
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(readWholeFile(kept, damaged.size()), damaged);
        // Only the journal, the single damaged copy and journal.reserve remain, so neither save
        // made a second copy.
        EXPECT_EQ(testkit::namesIn(dir.path()),
                  (std::vector<std::string>{"journal.json", "journal.json.damaged-2026-12-15T06:01:00Z",
                                            "journal.reserve"}));
    }
}

} // namespace
} // namespace corvelane
