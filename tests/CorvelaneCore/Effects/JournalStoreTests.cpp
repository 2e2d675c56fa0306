#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Support/FolderHold.hpp"
#include "Support/FolderNames.hpp"
#include "Support/FullFolder.hpp"
#include "Support/Immutable.hpp"
#include "Support/TempDir.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <utility>

using namespace corvelane;
namespace fs = std::filesystem;

namespace {

const TimePoint at = fromUnixSeconds(1'700'000'000);
// When something damaged is found in the journal's place, and a minute later.
const TimePoint found = *parseIso8601("2026-12-15T06:00:00Z");
const TimePoint later = addSeconds(found, 60);

// Made once: every new entry gets a new id.
const JournalEntry& dockEntry() {
    static const JournalEntry entry(EffectKey(EffectKind::dockAutohide), JournalValue::boolean(false),
                                    JournalValue::boolean(true), {"stage"}, EntryState::applied, true, at);
    return entry;
}

const JournalEntry& dndEntry() {
    static const JournalEntry entry(EffectKey(EffectKind::doNotDisturb), std::nullopt,
                                    JournalValue::boolean(true), {"stage", "switch.quiet"},
                                    EntryState::pending, true, at);
    return entry;
}

// A valid file with one entry, as text, for tests that spoil one part of it.
const char* validFile = R"({
  "entries": [{
    "after": {"bool": {"_0": true}},
    "at": "2023-11-14T22:13:20Z",
    "before": {"bool": {"_0": false}},
    "changed": true,
    "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
    "key": {"kind": "dockAutohide", "target": ""},
    "owners": ["stage"],
    "state": "applied"
  }],
  "version": 1
})";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto found = text.find(from);
    EXPECT_NE(found, std::string::npos) << from;
    return found == std::string::npos ? text : text.replace(found, from.size(), to);
}

// A journal of `count` entries, one hidden app each.
std::vector<JournalEntry> hiddenApps(int count) {
    std::vector<JournalEntry> entries;
    for (int i = 0; i < count; ++i) {
        entries.emplace_back(
            EffectKey::app({"com.example.app" + std::to_string(i), "App", 100 + i, false, true}),
            JournalValue::boolean(false), JournalValue::boolean(true), std::vector<std::string>{"stage"},
            EntryState::applied, true, at);
    }
    return entries;
}

} // namespace

TEST(JournalStore, FileComesAndGoesWithTheEntries) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "deep" / "er" / "journal.json";
    const auto reserve = dir / "deep" / "er" / "journal.reserve";
    JournalStore store(file);
    EXPECT_TRUE(store.load().empty());

    store.save({}, at);
    EXPECT_EQ(store.saves(), 1);
    EXPECT_FALSE(fs::exists(dir / "deep"));

    // The reserve comes with the file, room enough to write it again.
    const std::vector<JournalEntry> entries{dockEntry(), dndEntry()};
    store.save(entries, at);
    EXPECT_TRUE(store.existsOnDisk());
    EXPECT_EQ(store.load(), entries);
    EXPECT_EQ(JournalStore(file).load(), entries);
    EXPECT_GT(fs::file_size(reserve), fs::file_size(file));
    EXPECT_EQ(testkit::namesIn(file.parent_path()),
              (std::vector<std::string>{"journal.json", "journal.reserve"}));

    // And goes with it.
    store.save({}, at);
    EXPECT_EQ(store.saves(), 3);
    EXPECT_FALSE(store.existsOnDisk());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(testkit::namesIn(file.parent_path()).empty());
    EXPECT_TRUE(store.memory().empty());
}

TEST(JournalStore, OnAFullDiskAShrinkingJournalIsWrittenAndAGrowingOneIsNot) {
    corvelane::testkit::TempDir dir;
    fs::create_directory(dir / "data");
    corvelane::testkit::FullFolder disk(dir / "data", "256k");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    disk.free();
    const auto file = dir / "data" / "journal.json";
    const auto reserve = dir / "data" / "journal.reserve";
    JournalStore store(file);
    auto entries = hiddenApps(12);
    ASSERT_TRUE(store.save(entries, at));
    disk.fill();

    // A full disk does not stop a rewrite: the reserve is there for it.
    EXPECT_FALSE(store.creationRefused(at));
    // Growing needs room the disk no longer has: the file stays as it was.
    EXPECT_FALSE(store.save(hiddenApps(13), at));
    EXPECT_EQ(store.load(), entries);
    // Shrinking as changes are put back: every save reaches the file, the reserve given up for it.
    while (entries.size() > 1) {
        entries.pop_back();
        for (const auto durability : {Durability::onDisk, Durability::atomicOnly}) {
            EXPECT_TRUE(store.save(entries, at, durability)) << entries.size();
            EXPECT_EQ(store.load(), entries);
        }
    }
    EXPECT_TRUE(store.save({}, at));
    EXPECT_EQ(testkit::namesIn(dir / "data"), std::vector<std::string>{"filler"});

    // On a disk full again, a new journal cannot have its reserve, so it is not written; with
    // room it is.
    disk.fill();
    EXPECT_FALSE(store.save(hiddenApps(1), at));
    EXPECT_EQ(testkit::namesIn(dir / "data"), std::vector<std::string>{"filler"});
    disk.free();
    EXPECT_TRUE(store.save(hiddenApps(1), at));
    EXPECT_EQ(testkit::namesIn(dir / "data"), (std::vector<std::string>{"journal.json", "journal.reserve"}));
}

TEST(JournalStore, FrozenStoreIgnoresSaves) {
    corvelane::testkit::TempDir dir;
    JournalStore store(dir / "journal.json");
    store.save({dockEntry()}, at);
    store.freeze();
    EXPECT_TRUE(store.save({dndEntry()}, at)); // ignored on purpose: nothing failed
    store.save({}, at);
    EXPECT_TRUE(store.frozen());
    EXPECT_EQ(store.saves(), 1);
    EXPECT_EQ(store.load(), std::vector<JournalEntry>{dockEntry()});

    JournalStore memory;
    memory.freeze();
    memory.save({dockEntry()}, at);
    EXPECT_TRUE(memory.memory().empty());
    EXPECT_EQ(memory.saves(), 0);
}

TEST(JournalStore, MemoryStoreKeepsTheLastList) {
    JournalStore store;
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(store.existsOnDisk());
    store.save({dockEntry(), dndEntry()}, at);
    EXPECT_EQ(store.load(), (std::vector<JournalEntry>{dockEntry(), dndEntry()}));
    EXPECT_TRUE(store.existsOnDisk());
    store.save({}, at);
    EXPECT_FALSE(store.existsOnDisk());
    EXPECT_EQ(store.saves(), 2);
}

TEST(JournalStore, FileFormIsSortedPrettyAndDropsFractionsOfSeconds) {
    auto entry = dndEntry();
    entry.at = addSeconds(at, 0.75);
    const auto text = JournalStore::encode({entry});
    ASSERT_TRUE(text);
    EXPECT_LT(text->find("\"entries\""), text->find("\"version\": 1"));
    std::size_t last = 0;
    for (const char* member :
         {"\"after\"", "\"at\"", "\"changed\"", "\"id\"", "\"key\"", "\"owners\"", "\"state\""}) {
        const auto found = text->find(member);
        ASSERT_NE(found, std::string::npos) << member;
        EXPECT_GT(found, last) << member;
        last = found;
    }
    EXPECT_EQ(text->find("\"before\""), std::string::npos);
    EXPECT_NE(text->find("\"at\": \"2023-11-14T22:13:20Z\""), std::string::npos);
    EXPECT_NE(text->find("\n    "), std::string::npos);

    const auto back = JournalStore::decode(*text);
    ASSERT_TRUE(back.whole && back.entries.size() == 1);
    EXPECT_EQ(back.entries.front().at, at);
    EXPECT_EQ(back.entries.front().before, std::nullopt);
    EXPECT_EQ(back.entries.front().owners, entry.owners);
}

const char* const goldenFile = R"golden({
  "entries": [
    {
      "after": {
        "bool": {
          "_0": true
        }
      },
      "at": "2023-11-14T22:13:20Z",
      "before": {
        "bool": {
          "_0": false
        }
      },
      "changed": true,
      "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      "key": {
        "kind": "dockAutohide",
        "target": ""
      },
      "owners": [
        "stage"
      ],
      "state": "applied"
    },
    {
      "after": {
        "bool": {
          "_0": true
        }
      },
      "at": "2023-11-14T22:14:21Z",
      "changed": true,
      "id": "0D5C2F4E-8B1A-4C3E-9F00-A1B2C3D4E5F6",
      "key": {
        "kind": "appHidden",
        "target": "com.example.ünï#4711#Ünï “Notes” — 2"
      },
      "owners": [
        "stage",
        "switch.hideOtherApps"
      ],
      "state": "pending"
    },
    {
      "after": {
        "number": {
          "_0": 0.0
        }
      },
      "at": "2023-11-14T22:13:20Z",
      "before": {
        "number": {
          "_0": 0.75
        }
      },
      "changed": true,
      "id": "9B2D6A70-1C44-4E0B-8F3A-5D6E7F8091A2",
      "key": {
        "kind": "alertVolume",
        "target": ""
      },
      "owners": [
        "switch.muteAlerts"
      ],
      "state": "userChanged"
    }
  ],
  "version": 1
})golden";

// The file's exact bytes for a fixed journal: a change here changes what other versions read.
TEST(JournalStore, GoldenFile) {
    testkit::TempDir dir;
    auto dock = dockEntry();
    dock.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    JournalEntry app(EffectKey::app({"com.example.ünï", "Ünï “Notes” — 2", 4711, false, true}), std::nullopt,
                     JournalValue::boolean(true), {"stage", "switch.hideOtherApps"}, EntryState::pending,
                     true, addSeconds(at, 61.5));
    app.id = *Uuid::parse("0d5c2f4e-8b1a-4c3e-9f00-a1b2c3d4e5f6");
    JournalEntry volume(EffectKey(EffectKind::alertVolume), JournalValue::number(0.75),
                        JournalValue::number(0), {"switch.muteAlerts"}, EntryState::userChanged, true, at);
    volume.id = *Uuid::parse("9B2D6A70-1C44-4E0B-8F3A-5D6E7F8091A2");
    JournalStore(dir / "journal.json").save({dock, app, volume}, at);
    EXPECT_EQ(readWholeFile(dir / "journal.json"), goldenFile);
}

TEST(JournalStore, ValuesJsonCannotHoldAreNeverWritten) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    JournalStore store(file);
    store.save({dockEntry()}, at);
    auto nan = dockEntry();
    nan.after = JournalValue::number(NAN);
    auto badText = dockEntry();
    badText.key = EffectKey(EffectKind::appHidden, "com.example#1#\xff");
    for (const auto& bad : {nan, badText}) {
        EXPECT_FALSE(JournalStore::encode({bad}));
        EXPECT_FALSE(store.save({bad}, at));
        EXPECT_EQ(store.load(), std::vector<JournalEntry>{dockEntry()}); // the previous file stays
    }
}

TEST(JournalStore, AcceptedVariations) {
    EXPECT_EQ(JournalStore::decode(validFile).entries.size(), 1u);
    EXPECT_TRUE(JournalStore::decode(validFile).whole);
    for (const auto& text : {
             replaced(validFile, R"("version": 1)", R"("version": 2)"),
             replaced(validFile, R"("version": 1)", R"("version": -7, "extra": [1])"),
             replaced(validFile, R"("before": {"bool": {"_0": false}},)", ""),
             replaced(validFile, R"("before": {"bool": {"_0": false}},)", R"("before": null,)"),
             replaced(validFile, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                      "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"),
             std::string(R"({"version": 1, "entries": []})"),
         }) {
        EXPECT_TRUE(JournalStore::decode(text).whole) << text;
    }
    const auto noBefore = JournalStore::decode(replaced(validFile, R"({"bool": {"_0": false}})", "null"));
    ASSERT_EQ(noBefore.entries.size(), 1u);
    EXPECT_EQ(noBefore.entries.front().before, std::nullopt);
}

TEST(JournalStore, DamagedFilesGiveTheEntriesThatDecodeWhole) {
    const std::string good = validFile;
    // The one entry is spoilt, or the file around it.
    const std::vector<std::string> nothingLeft{
        "",
        "null",
        "[]",
        "{}",
        good.substr(0, good.size() / 2),
        replaced(good, R"("entries": [)", R"("entries": {"a": )"),
        replaced(good, "]", "]]"),
        replaced(good, "\"applied\"", "\"done\""),
        replaced(good, "\"dockAutohide\"", "\"teleport\""),
        replaced(good, "2023-11-14T22:13:20Z", "2023-11-14T22:13:20.5Z"),
        replaced(good, "2023-11-14T22:13:20Z", "2023-11-14 22:13:20"),
        replaced(good, "2023-11-14T22:13:20Z", "99999-11-14T22:13:20Z"),
        replaced(good, "\"2023-11-14T22:13:20Z\"", "1700000000"),
        replaced(good, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "not-a-uuid"),
        replaced(good, "\"changed\": true", "\"changed\": 1"),
        replaced(good, "\"changed\": true,", ""),
        replaced(good, R"("target": "")", R"("target": 7)"),
        replaced(good, R"(["stage"])", R"(["stage", 1])"),
        replaced(good, R"(["stage"])", R"("stage")"),
        replaced(good, R"({"bool": {"_0": true}})", R"({"number": {"_0": 1e999}})"),
        replaced(good, R"({"bool": {"_0": true}})", R"({"number": {"_0": NaN}})"),
        replaced(good, R"({"bool": {"_0": true}})", R"({"bool": {"_0": true}, "text": {"_0": "x"}})"),
        replaced(good, R"({"bool": {"_0": true}})", "null"),
        replaced(good, R"("target": "")", "\"target\": \"\xff\xfe\""),
        replaced(good, R"("target": "")", "\"target\": \"\xed\xa0\x80\""), // a UTF-16 surrogate in UTF-8
        replaced(good, "\"stage\"", "\"st\\ud800age\""),                   // a lone surrogate escape
        std::string(100000, '[') + std::string(100000, ']'),
    };
    // The entry is whole; what is wrong lies after it, or is only the version.
    const std::vector<std::string> entryLeft{
        good.substr(0, good.size() - 1),
        good.substr(0, good.find("}],") + 1) + std::string(300, '\0'),
        good + "garbage",
        replaced(good, R"("version": 1)", R"("version": "1")"),
        replaced(good, R"("version": 1)", R"("version": 1.5)"),
        replaced(good, R"(,
  "version": 1)",
                 ""),
    };
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    for (const auto& [texts, left] : {std::pair{nothingLeft, 0u}, std::pair{entryLeft, 1u}}) {
        for (const auto& text : texts) {
            const auto decoded = JournalStore::decode(text);
            EXPECT_FALSE(decoded.whole) << text.substr(0, 200);
            EXPECT_EQ(decoded.entries.size(), left) << text.substr(0, 200);
            ASSERT_TRUE(writeFileAtomically(file, text));
            EXPECT_EQ(JournalStore(file).load(), decoded.entries);
            EXPECT_TRUE(fs::exists(file)); // loading never repairs or removes
        }
    }
    // One bad entry costs only itself.
    const auto mixed = JournalStore::decode(
        replaced(*JournalStore::encode({dockEntry(), dndEntry()}), "\"pending\"", "\"gone\""));
    EXPECT_FALSE(mixed.whole);
    EXPECT_EQ(mixed.entries, std::vector<JournalEntry>{dockEntry()});
}

TEST(JournalStore, OpeningKeepsADamagedFileAsideBeforeAnySave) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    const auto kept = dir / "journal.json.damaged-2026-12-15T06:00:00Z";
    const std::string damaged = replaced(validFile, R"("version": 1)", R"("version": "1")");
    ASSERT_TRUE(writeFileAtomically(file, damaged));
    JournalStore store(file);
    const auto opened = store.open(found);
    EXPECT_EQ(opened.entries.size(), 1u);
    ASSERT_TRUE(opened.damage);
    EXPECT_EQ(opened.damage->keptAs, "journal.json.damaged-2026-12-15T06:00:00Z");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readWholeFile(kept), damaged);
    EXPECT_TRUE(store.save({dockEntry()}, at));
    EXPECT_EQ(readWholeFile(kept), damaged);

    // A whole file, a missing one and memory have nothing to keep.
    EXPECT_FALSE(store.open(later).damage);
    EXPECT_FALSE(JournalStore(dir / "missing.json").open(later).damage);
    JournalStore memory;
    EXPECT_FALSE(memory.open(later).damage);
    EXPECT_EQ(testkit::namesIn(dir.path()),
              (std::vector<std::string>{"journal.json", "journal.json.damaged-2026-12-15T06:00:00Z",
                                        "journal.reserve"}));
}

// Something else where the file belongs (a folder) would fail every save: it is kept aside whole,
// with what it holds, and the journal is written in its place.
TEST(JournalStore, OpeningKeepsAFolderInTheFilesPlaceAside) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    fs::create_directories(file / "inner");
    JournalStore store(file);
    const auto opened = store.open(found);
    EXPECT_TRUE(opened.entries.empty());
    ASSERT_TRUE(opened.damage);
    EXPECT_EQ(opened.damage->keptAs, "journal.json.damaged-2026-12-15T06:00:00Z");
    EXPECT_TRUE(fs::is_directory(dir / "journal.json.damaged-2026-12-15T06:00:00Z" / "inner"));
    EXPECT_TRUE(store.save({dockEntry()}, at));
    EXPECT_EQ(store.load(), std::vector<JournalEntry>{dockEntry()});
}

// One that comes into the file's place while the journal is in use stops the next save, which
// keeps it aside whole, stamped with the time it was found, and then writes or removes the
// journal; its reserve goes with the last entry.
TEST(JournalStore, ASaveKeepsAsideAFolderThatCameIntoTheFilesPlace) {
    struct Case {
        const char* name;
        std::vector<JournalEntry> before; // saved before the folder came
        std::vector<JournalEntry> saved;
        std::vector<std::string> left;
    };
    const std::string kept = "journal.json.damaged-2026-12-15T06:00:00Z";
    const Case cases[] = {
        {"a first change", {}, {dockEntry()}, {"journal.json", kept, "journal.reserve"}},
        {"the last change put back", {dockEntry()}, {}, {kept}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corvelane::testkit::TempDir dir;
        const auto file = dir / "journal.json";
        JournalStore store(file);
        EXPECT_FALSE(store.open(at).damage);
        ASSERT_TRUE(store.save(c.before, at));
        fs::remove(file);
        fs::create_directory(file);
        ASSERT_TRUE(writeFileAtomically(file / "notes.txt", "mine"));

        EXPECT_TRUE(store.save(c.saved, found));
        EXPECT_EQ(store.load(), c.saved);
        EXPECT_EQ(readWholeFile(dir / kept / "notes.txt"), "mine");
        EXPECT_EQ(testkit::namesIn(dir.path()), c.left);
    }
}

// A folder there that cannot be moved stops every save, is why a journal cannot be made, and
// leaves no reserve behind for a journal that is not there; once it can be moved, it is, named for the
// time it was found.
TEST(JournalStore, AFolderInTheFilesPlaceThatCannotBeMovedRefusesRewrites) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    JournalStore store(file);
    store.open(at);
    fs::create_directory(file);
    corvelane::testkit::Immutable locked(file);
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    EXPECT_FALSE(store.save({dockEntry()}, found));
    EXPECT_EQ(store.saveFailure(), std::errc::operation_not_permitted);
    EXPECT_EQ(testkit::namesIn(dir.path()), std::vector<std::string>{"journal.json"});
    EXPECT_EQ(store.creationRefused(found), std::errc::operation_not_permitted);

    locked.lift();
    EXPECT_FALSE(store.creationRefused(later));
    EXPECT_TRUE(store.save({dockEntry()}, later));
    EXPECT_FALSE(store.saveFailure());
    EXPECT_EQ(testkit::namesIn(dir.path()),
              (std::vector<std::string>{"journal.json", "journal.json.damaged-2026-12-15T06:00:00Z",
                                        "journal.reserve"}));
}

TEST(JournalStore, CreationIsRefusedOnlyWhereAJournalCannotBeMade) {
    corvelane::testkit::TempDir dir;
    EXPECT_FALSE(JournalStore().creationRefused(at));
    // A folder not made yet is made, and nothing is left in it.
    JournalStore fresh(dir / "data" / "journal.json");
    EXPECT_FALSE(fresh.creationRefused(at));
    EXPECT_TRUE(testkit::namesIn(dir / "data").empty());
    // A file where the folder should be.
    ASSERT_TRUE(writeFileAtomically(dir / "plain", "x"));
    EXPECT_EQ(JournalStore(dir / "plain" / "journal.json").creationRefused(at), std::errc::not_a_directory);

    // A folder that may not be written, even by root; the journal in it is left as it is.
    ASSERT_TRUE(fresh.save({dockEntry()}, at));
    corvelane::testkit::Immutable locked(dir / "data");
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    EXPECT_EQ(fresh.creationRefused(at), std::errc::operation_not_permitted);
    EXPECT_EQ(fresh.load(), std::vector<JournalEntry>{dockEntry()});
    EXPECT_EQ(testkit::namesIn(dir / "data"), (std::vector<std::string>{"journal.json", "journal.reserve"}));
    locked.lift();
    EXPECT_FALSE(fresh.creationRefused(at));

    // A journal file that may not be replaced or removed, in a folder that may be written: a new
    // file could be made there, and only a save finds the journal cannot be written.
    corvelane::testkit::Immutable lockedFile(dir / "data" / "journal.json");
    ASSERT_TRUE(lockedFile.held()) << lockedFile.error;
    EXPECT_FALSE(fresh.creationRefused(at));
    for (const auto& entries : {std::vector<JournalEntry>{dockEntry()}, std::vector<JournalEntry>{}}) {
        EXPECT_FALSE(fresh.save(entries, at)) << entries.size();
        EXPECT_EQ(fresh.saveFailure(), std::errc::operation_not_permitted);
    }
    EXPECT_EQ(fresh.load(), std::vector<JournalEntry>{dockEntry()});
}

TEST(JournalStore, UnusableLocationsReadEmptyAndRefuseSaves) {
    corvelane::testkit::TempDir dir;
    fs::create_directory(dir / "folder.json");
    EXPECT_TRUE(JournalStore(dir / "folder.json").load().empty());
    EXPECT_TRUE(JournalStore(dir / "missing.json").load().empty());

    // A file where the folder should be: the save is counted and fails, nothing is written.
    ASSERT_TRUE(writeFileAtomically(dir / "plain", "x"));
    JournalStore blocked(dir / "plain" / "journal.json");
    EXPECT_FALSE(blocked.save({dockEntry()}, at));
    EXPECT_EQ(blocked.saveFailure(), std::errc::not_a_directory);
    EXPECT_EQ(blocked.saves(), 1);
    EXPECT_FALSE(blocked.existsOnDisk());
    EXPECT_TRUE(blocked.load().empty());
    EXPECT_EQ(readWholeFile(dir / "plain"), "x");
}

// Another process's folder put in the place of the one held: its files are never replaced,
// removed or added to, and every save is refused as for a folder gone until the held one is back.
TEST(JournalStore, NothingIsWrittenInAFolderThatIsNotTheOneHeld) {
    corvelane::testkit::TempDir dir;
    corvelane::testkit::TempDir others;
    fs::create_directory(dir / "data");
    JournalStore store(dir / "data" / "journal.json", testkit::holdFolderAt(dir / "data"));
    ASSERT_TRUE(store.save({dockEntry()}, at));
    const std::map<std::string, std::string> theirs{
        {"journal.json", validFile}, {"journal.quit", "theirs\n"}, {"journal.reserve", "theirs"}};
    for (const auto& [name, bytes] : theirs) {
        ASSERT_TRUE(writeFileAtomically(others / name, bytes));
    }
    testkit::exchangePlaces(others.path(), dir / "data");

    for (const auto& entries :
         {std::vector<JournalEntry>{dockEntry(), dndEntry()}, std::vector<JournalEntry>{}}) {
        EXPECT_FALSE(store.save(entries, at)) << entries.size();
        EXPECT_EQ(store.saveFailure(), std::errc::no_such_file_or_directory);
    }
    EXPECT_EQ(store.creationRefused(at), std::errc::no_such_file_or_directory);
    store.noteQuit(at);
    store.forgetQuit();
    for (const auto& [name, bytes] : theirs) {
        EXPECT_EQ(readWholeFile(dir / "data" / name), bytes) << name;
    }
    EXPECT_EQ(testkit::namesIn(dir / "data").size(), theirs.size());
    EXPECT_EQ(JournalStore(others / "journal.json").load(), std::vector<JournalEntry>{dockEntry()});

    testkit::exchangePlaces(others.path(), dir / "data");
    EXPECT_TRUE(store.save({dndEntry()}, at));
    EXPECT_EQ(JournalStore(dir / "data" / "journal.json").load(), std::vector<JournalEntry>{dndEntry()});
}

// Another process's folder swapped into the place of the one held just after the look that let a
// call through: the call stays in the folder held, wherever that lies now, and the other folder's
// files are never replaced, removed or added to.
TEST(JournalStore, AFolderSwappedInAfterTheLookIsNeverWritten) {
    struct Case {
        const char* what;
        std::function<void(JournalStore&)> act;
        // What the folder held then holds.
        std::vector<JournalEntry> journal;
        bool quitNoted;
    };
    const std::vector<Case> cases = {
        {"a save",
         [](JournalStore& store) {
             store.save({dockEntry(), dndEntry()}, at);
         },
         {dockEntry(), dndEntry()},
         true},
        {"a save of nothing", [](JournalStore& store) { store.save({}, at); }, {}, true},
        {"the quit noted again", [](JournalStore& store) { store.noteQuit(later); }, {dockEntry()}, true},
        {"the quit forgotten", [](JournalStore& store) { store.forgetQuit(); }, {dockEntry()}, false},
    };
    const std::map<std::string, std::string> theirs{
        {"journal.json", validFile}, {"journal.quit", "theirs\n"}, {"journal.reserve", "theirs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        corvelane::testkit::TempDir dir;
        corvelane::testkit::TempDir others;
        const auto data = dir / "data";
        fs::create_directory(data);
        const auto held = testkit::holdFolderAt(data);
        JournalStore store(data / "journal.json", held);
        ASSERT_TRUE(store.save({dockEntry()}, at));
        store.noteQuit(at);
        for (const auto& [name, bytes] : theirs) {
            ASSERT_TRUE(writeFileAtomically(others / name, bytes));
        }
        held->afterLook = [&, swapped = false]() mutable {
            if (!std::exchange(swapped, true)) {
                testkit::exchangePlaces(others.path(), data);
            }
        };
        c.act(store);
        for (const auto& [name, bytes] : theirs) {
            EXPECT_EQ(readWholeFile(data / name), bytes) << name;
        }
        EXPECT_EQ(testkit::namesIn(data).size(), theirs.size());
        EXPECT_EQ(JournalStore(others / "journal.json").load(), c.journal);
        EXPECT_EQ(fs::exists(others / "journal.quit"), c.quitNoted);
    }
}

// The journal the store wrote, changed from outside: any write to it, in place or by a new file,
// is noticed at the next look, or at the next save, which tells it once.
TEST(JournalStore, AJournalChangedFromOutsideIsDisplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        bool displaced;
    };
    const std::vector<Case> cases = {
        {"left alone", [](const fs::path&) {}, false},
        {"its reserve deleted",
         [](const fs::path& file) { fs::remove(file.parent_path() / "journal.reserve"); }, false},
        {"written over in place", [](const fs::path& file) { std::ofstream(file, std::ios::trunc) << "{}"; },
         true},
        {"cut short in place", [](const fs::path& file) { fs::resize_file(file, 10); }, true},
        {"added to in place", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "\n"; }, true},
        {"removed", [](const fs::path& file) { fs::remove(file); }, true},
        {"removed and made again",
         [](const fs::path& file) {
             fs::remove(file);
             std::ofstream(file) << "{}";
         },
         true},
        {"replaced whole", [](const fs::path& file) { ASSERT_TRUE(writeFileAtomically(file, validFile)); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        corvelane::testkit::TempDir dir;
        const auto file = dir / "journal.json";
        JournalStore store(file);
        ASSERT_TRUE(store.save({dockEntry()}, at));
        EXPECT_FALSE(store.takeDisplaced());
        c.change(file);
        EXPECT_EQ(store.takeDisplaced(), c.displaced);
        // A save before the look writes the journal anew, and still tells it once.
        c.change(file);
        ASSERT_TRUE(store.save({dockEntry(), dndEntry()}, at));
        EXPECT_EQ(store.takeDisplaced(), c.displaced);
        EXPECT_FALSE(store.takeDisplaced());
        store.freeze();
        c.change(file);
        EXPECT_FALSE(store.takeDisplaced()); // a frozen store has left the file
    }
}

// Whatever lies in the reserve's place is kept aside whole, a link without its target being
// touched, and the reserve made anew, so the journal is written.
TEST(JournalStore, WhatLiesInTheReservesPlaceIsKeptAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& at) { fs::create_directories(at / "notes"); }},
        {"a link to a file", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "target", at); }},
        {"a dangling link", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "missing", at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        corvelane::testkit::TempDir dir;
        ASSERT_TRUE(writeFileAtomically(dir / "target", "mine"));
        const auto reserve = dir / "journal.reserve";
        c.put(reserve);
        JournalStore store(dir / "journal.json");
        store.open(at);
        EXPECT_TRUE(store.save({dockEntry()}, found)) << c.what << ": " << store.saveFailure().message();
        EXPECT_FALSE(store.saveBlockedBy()) << c.what;
        EXPECT_EQ(store.load(), std::vector<JournalEntry>{dockEntry()}) << c.what;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(reserve))) << c.what;
        EXPECT_GT(fs::file_size(reserve), 0u) << c.what;
        const auto kept = dir / "journal.reserve.damaged-2026-12-15T06:00:00Z";
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << c.what;
        EXPECT_EQ(readWholeFile(dir / "target"), "mine") << c.what;
    }
}

// What cannot be moved out of the reserve's place stops a journal that grows, and is named as
// what stopped it.
TEST(JournalStore, AReservesPlaceThatCannotBeClearedStopsTheSaveAndIsNamed) {
    corvelane::testkit::TempDir dir;
    const auto reserve = dir / "journal.reserve";
    fs::create_directory(reserve);
    corvelane::testkit::Immutable locked(reserve);
    if (!locked.held()) {
        GTEST_SKIP() << locked.error;
    }
    JournalStore store(dir / "journal.json");
    store.open(at);
    EXPECT_FALSE(store.save({dockEntry()}, found));
    EXPECT_EQ(store.saveFailure(), std::errc::operation_not_permitted);
    EXPECT_EQ(store.saveBlockedBy(), reserve);
    EXPECT_FALSE(store.existsOnDisk());

    locked.lift();
    EXPECT_TRUE(store.save({dockEntry()}, later));
    EXPECT_FALSE(store.saveBlockedBy());
    EXPECT_EQ(testkit::namesIn(dir.path()),
              (std::vector<std::string>{"journal.json", "journal.reserve",
                                        "journal.reserve.damaged-2026-12-15T06:00:00Z"}));
}
