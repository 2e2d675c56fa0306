/*
 * Covers RunSheet's derived values, the EndReason names, and RunSheetFile, which writes the
 * history as an indented JSON array and reads it back. Saving fixes the key order, drops absent
 * optional fields and writes dates as whole-second ISO 8601 text. Loading turns a missing location
 * or file, or any fault in any record, into an empty history. A golden file pins the exact bytes,
 * and a save that fails leaves the earlier file as it was.
 */
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "Support/TempDir.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using nlohmann::ordered_json;

// Dereferences without a check, so each literal must parse.
TimePoint at(const char* iso) {
    return *parseIso8601(iso);
}

// Every helper record uses an empty target and the same time, which is the end of finished().
CueRecord record(EffectKind kind, CueOutcome outcome) {
    return CueRecord(EffectKey(kind, ""), std::move(outcome), at("2026-12-13T21:16:00Z"));
}

// A closed sheet with a source and a reason, one applied cue, one skipped cue carrying a message,
// and one put-back; the golden file below is its encoding.
RunSheet finished() {
    RunSheet sheet(at("2026-12-13T21:00:00Z"), "Zoom is sharing your screen",
                   CaptureSource{"us.zoom.xos", "Zoom", CaptureKind::callShare});
    sheet.endedAt = at("2026-12-13T21:16:00Z");
    sheet.reason = EndReason::captureEnded;
    sheet.cues = {record(EffectKind::darkMode, CueOutcome::applied()),
                  record(EffectKind::doNotDisturb, CueOutcome::skipped("Set up the two shortcuts first."))};
    sheet.strike = {record(EffectKind::darkMode, CueOutcome::restored())};
    return sheet;
}

TEST(RunSheetTest, DerivedValues) {
    RunSheet fresh(at("2026-12-13T10:00:00Z"), "Started", std::nullopt);
    // A sheet with no end time has no duration.
    EXPECT_EQ(fresh.duration(), std::nullopt);
    EXPECT_EQ(fresh.problems(), 0);
    EXPECT_EQ(fresh.leftAlone(), 0);
    // Each construction draws its own id, even with equal arguments.
    EXPECT_NE(fresh.id, RunSheet(fresh.startedAt, "Started", std::nullopt).id);
    fresh.endedAt = at("2026-12-13T10:12:30Z");
    // 10:00:00 to 10:12:30 is 750 seconds.
    EXPECT_EQ(fresh.duration(), 750.0);

    RunSheet sheet = fresh;
    sheet.cues = {record(EffectKind::darkMode, CueOutcome::skipped("needs setup")),
                  record(EffectKind::dockAutohide, CueOutcome::failed("no")),
                  record(EffectKind::alertVolume, CueOutcome::leftAlone()),
                  record(EffectKind::keepAwake, CueOutcome::applied())};
    sheet.strike = {record(EffectKind::displayMode, CueOutcome::deferred()),
                    record(EffectKind::darkMode, CueOutcome::leftAlone()),
                    record(EffectKind::alertVolume, CueOutcome::leftAlone()),
                    record(EffectKind::appHidden, CueOutcome::gone())};
    // Three of these eight outcomes count as problems. leftAlone gives 2, so it counts only the
    // two strike records and not the left-alone cue.
    EXPECT_EQ(sheet.problems(), 3);
    EXPECT_EQ(sheet.leftAlone(), 2);
}

TEST(EndReasonTest, LabelsAndRawValues) {
    const std::tuple<EndReason, const char*, const char*> rows[] = {
        {EndReason::stopped, "stopped", "Stopped by you"},
        {EndReason::captureEnded, "captureEnded", "Sharing ended"},
        {EndReason::timeLimit, "timeLimit", "Time limit reached"},
        {EndReason::quit, "quit", "Corvelane quit"},
        {EndReason::recovered, "recovered", "Put back at launch"},
    };
    // Each reason must round-trip through its raw name and have a label for display.
    for (const auto& [reason, raw, text] : rows) {
        EXPECT_EQ(rawValue(reason), raw);
        EXPECT_EQ(fromRaw<EndReason>(raw), reason);
        EXPECT_EQ(label(reason), text);
    }
    // Raw names are matched case-sensitively.
    EXPECT_EQ(fromRaw<EndReason>("Quit"), std::nullopt);
}

TEST(RunSheetFileTest, WritesFieldOrderAndIsoDatesAndReadsBack) {
    corvelane::testkit::TempDir folder;
    // The parent folder does not exist yet, so the save must create it.
    const auto location = folder / "deeper" / "runsheets.json";
    // Fractions of a second do not survive the file. The start loads as 22:00:00 and the cue's
    // 22:00:01.4 as 22:00:01, and the expected sheet below is adjusted to match.
    RunSheet running(addSeconds(at("2026-12-13T22:00:00Z"), 0.75), "Started with ⌃⌥⌘S", std::nullopt);
    running.cues = {CueRecord(EffectKey(EffectKind::keepAwake, ""), CueOutcome::applied(),
                              addSeconds(at("2026-12-13T22:00:01Z"), 0.4))};
    const RunSheet done = finished();
    RunSheetFile::save({running, done}, location);

    const auto text = readWholeFile(location);
    ASSERT_TRUE(text);
    const ordered_json written = ordered_json::parse(*text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written[1].items()) {
        keys.push_back(key);
    }
    // Keys come out in this fixed order; struckEntries is absent because this sheet has none.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "startedAt", "endedAt", "how", "source", "reason", "cues",
                                              "strike"}));
    // A running sheet omits endedAt, reason and source rather than writing null.
    EXPECT_FALSE(written[0].contains("endedAt"));
    EXPECT_FALSE(written[0].contains("reason"));
    EXPECT_FALSE(written[0].contains("source"));
    EXPECT_EQ(written[1]["endedAt"], "2026-12-13T21:16:00Z");
    EXPECT_EQ(written[1]["source"]["kind"], "callShare");
    EXPECT_EQ(written[1]["reason"], "captureEnded");
    // A two-space indent after a newline shows the output is pretty-printed.
    EXPECT_NE(text->find("\n  "), std::string::npos);

    const auto loaded = RunSheetFile::load(location);
    ASSERT_EQ(loaded.size(), 2u);
    RunSheet expected = running;
    expected.startedAt = at("2026-12-13T22:00:00Z");
    expected.cues[0].at = at("2026-12-13T22:00:01Z");
    EXPECT_EQ(loaded[0], expected);
    EXPECT_EQ(loaded[1], done);
}

TEST(RunSheetFileTest, TheJournalEntriesOfAStrikeFollowItAndReadBack) {
    corvelane::testkit::TempDir folder;
    const auto location = folder / "runsheets.json";
    RunSheet done = finished();
    done.struckEntries = {Uuid(), Uuid()};
    RunSheetFile::save({done}, location);
    const auto text = readWholeFile(location);
    ASSERT_TRUE(text);
    const ordered_json written = ordered_json::parse(*text);
    // When present, struckEntries is the last key, with each id written as its text.
    EXPECT_EQ((--written[0].end()).key(), "struckEntries");
    EXPECT_EQ(written[0]["struckEntries"][1], done.struckEntries[1].text());
    EXPECT_EQ(RunSheetFile::load(location), std::vector<RunSheet>{done});
}

// Dates carry no fraction. An outcome without data encodes as an empty object, and one with a
// message stores it under _0. The text has no trailing newline.
const char* const goldenFile = R"golden([
  {
    "id": "FFFFFFFF-EEEE-4DDD-BCCC-BBBBBBBBBBBB",
    "startedAt": "2026-12-13T22:00:00Z",
    "how": "Started with ⌃⌥⌘S",
    "cues": [],
    "strike": []
  },
  {
    "id": "5A0F3E2D-1C4B-4A69-8877-665544332211",
    "startedAt": "2026-12-13T21:00:00Z",
    "endedAt": "2026-12-13T21:16:00Z",
    "how": "Zoom is sharing your screen",
    "source": {
      "bundleID": "us.zoom.xos",
      "name": "Zoom",
      "kind": "callShare"
    },
    "reason": "captureEnded",
    "cues": [
      {
        "id": "00000000-0000-4000-8000-000000000001",
        "key": {
          "kind": "darkMode",
          "target": ""
        },
        "title": "Dark Mode",
        "outcome": {
          "applied": {}
        },
        "at": "2026-12-13T21:16:00Z"
      },
      {
        "id": "00000000-0000-4000-8000-000000000002",
        "key": {
          "kind": "doNotDisturb",
          "target": ""
        },
        "title": "Do Not Disturb",
        "outcome": {
          "skipped": {
            "_0": "Set up the two shortcuts first."
          }
        },
        "at": "2026-12-13T21:16:00Z"
      }
    ],
    "strike": [
      {
        "id": "00000000-0000-4000-8000-000000000003",
        "key": {
          "kind": "darkMode",
          "target": ""
        },
        "title": "Dark Mode",
        "outcome": {
          "restored": {}
        },
        "at": "2026-12-13T21:16:00Z"
      }
    ]
  }
])golden";

// The file's exact bytes for a fixed history: a change here changes what other versions read.
TEST(RunSheetFileTest, GoldenFile) {
    // The ids are pinned because they are otherwise fresh per sheet and per record, which would
    // change the bytes on every run.
    testkit::TempDir folder;
    RunSheet done = finished();
    done.id = *Uuid::parse("5A0F3E2D-1C4B-4A69-8877-665544332211");
    const char* ids[] = {"00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002",
                         "00000000-0000-4000-8000-000000000003"};
    done.cues[0].id = *Uuid::parse(ids[0]);
    done.cues[1].id = *Uuid::parse(ids[1]);
    done.strike[0].id = *Uuid::parse(ids[2]);
    RunSheet running(at("2026-12-13T22:00:00Z"), "Started with ⌃⌥⌘S", std::nullopt);
    running.id = *Uuid::parse("FFFFFFFF-EEEE-4DDD-BCCC-BBBBBBBBBBBB");
    RunSheetFile::save({running, done}, folder / "runsheets.json");
    EXPECT_EQ(readWholeFile(folder / "runsheets.json"), goldenFile);
}

TEST(RunSheetFileTest, AnyFaultEmptiesTheWholeHistory) {
    corvelane::testkit::TempDir folder;
    const auto location = folder / "runsheets.json";
    // No location and a missing file both give an empty history.
    EXPECT_TRUE(RunSheetFile::load(std::nullopt).empty());
    EXPECT_TRUE(RunSheetFile::load(location).empty());
    // Empty text, a top-level object, non-JSON and non-record entries are all rejected; an empty
    // array simply holds nothing.
    for (const char* text : {"", "{}", "[]", "not json", "[1]"}) {
        writeFileAtomically(location, text);
        EXPECT_TRUE(RunSheetFile::load(location).empty()) << text;
    }

    // Three good records. Each damage below breaks only the middle one, and the whole load must
    // still come back empty.
    const ordered_json good =
        ordered_json::parse(*RunSheetFile::encode({finished(), finished(), finished()}));
    // These cover: a raw name in the wrong case, an unknown kind, outcome payloads of the wrong
    // shape, a skipped outcome without its message, a non-ISO date, a number for a date, a bad id,
    // a null string, an object for a list, and a bad journal entry id.
    const std::pair<const char*, ordered_json> damage[] = {
        {"/1/reason", "Stopped"},
        {"/1/source/kind", "screenShare"},
        {"/1/cues/0/outcome", {{"applied", true}}},
        {"/1/cues/0/outcome", {{"skipped", ordered_json::object()}}},
        {"/1/startedAt", "2026-12-13 21:00:00"},
        {"/1/endedAt", 0},
        {"/1/id", "not-a-uuid"},
        {"/1/how", nullptr},
        {"/1/strike", ordered_json::object()},
        {"/1/struckEntries", ordered_json::array({"not-a-uuid"})},
    };
    for (const auto& [pointer, value] : damage) {
        ordered_json broken = good;
        broken[ordered_json::json_pointer(pointer)] = value;
        writeFileAtomically(location, broken.dump());
        EXPECT_TRUE(RunSheetFile::load(location).empty()) << pointer;
    }
    // Each of these keys is required; removing one from the last record fails the load.
    for (const char* required : {"id", "startedAt", "how", "cues", "strike"}) {
        ordered_json broken = good;
        broken[2].erase(required);
        writeFileAtomically(location, broken.dump());
        EXPECT_TRUE(RunSheetFile::load(location).empty()) << required;
    }
    // Optional fields written as null still load.
    ordered_json nulls = good;
    nulls[0]["endedAt"] = nullptr;
    nulls[0]["source"] = nullptr;
    nulls[0]["reason"] = nullptr;
    writeFileAtomically(location, nulls.dump());
    EXPECT_EQ(RunSheetFile::load(location).size(), 3u);
}

TEST(RunSheetFileTest, NoLocationWritesNothingAndABadValueKeepsTheOldFile) {
    corvelane::testkit::TempDir folder;
    const auto location = folder / "runsheets.json";
    // With no location, save writes nothing at all.
    RunSheetFile::save({finished()}, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(location));
    RunSheetFile::save({finished()}, location);
    const auto before = readWholeFile(location);
    RunSheet bad = finished();
    // A lone UTF-8 lead byte makes the text invalid, and the save must then leave the file on disk
    // byte for byte as before.
    bad.how = "\xc3";
    RunSheetFile::save({bad}, location);
    EXPECT_EQ(readWholeFile(location), before);
}

} // namespace
} // namespace corvelane
