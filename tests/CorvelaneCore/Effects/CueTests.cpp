/*
 * Checks CueOutcome's eleven cases (their labels, short labels, problem flags and JSON form), then
 * CueRecord's title, id and JSON form. The table's order must follow the variant's index order, so
 * a case added or moved in the variant fails here first.
 */
#include "CorvelaneCore/Effects/CueRecord.hpp"

#include <gtest/gtest.h>

using namespace corvelane;
using nlohmann::json;
using nlohmann::ordered_json;

TEST(CueOutcome, LabelsShortLabelsAndProblems) {
    struct Case {
        CueOutcome outcome;
        const char* label;
        const char* shortLabel;
        bool problem;
    };
    // Only skipped, failed and deferred count as problems. A failure with an empty reason still
    // prints the separator after "Failed".
    const Case cases[] = {
        {CueOutcome::applied(), "Done", "Done", false},
        {CueOutcome::alreadySo(), "Already so", "Already so", false},
        {CueOutcome::joined(), "Already on", "Already on", false},
        {CueOutcome::skipped("Needs set-up."), "Skipped · Needs set-up.", "Skipped", true},
        {CueOutcome::failed(""), "Failed · ", "Failed", true},
        {CueOutcome::restored(), "Restored", "Restored", false},
        {CueOutcome::alreadyBack(), "Already back", "Already back", false},
        {CueOutcome::leftAlone(), "Left alone — you changed it", "Yours now", false},
        {CueOutcome::gone(), "Gone — nothing to undo", "Gone", false},
        {CueOutcome::deferred(), "Waiting for the display", "Waiting", true},
        {CueOutcome::stillHeld(), "Kept — a switch holds it", "Kept", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Row i must hold the variant's alternative i, which ties the table to the order of the
        // cases.
        EXPECT_EQ(c.outcome.value().index(), i);
        EXPECT_EQ(c.outcome.label(), c.label);
        EXPECT_EQ(c.outcome.shortLabel(), c.shortLabel);
        EXPECT_EQ(c.outcome.isProblem(), c.problem) << c.label;
        // Every case survives the JSON form.
        EXPECT_EQ(jsoncodec::decode<CueOutcome>(jsoncodec::encode<ordered_json>(c.outcome)), c.outcome);
    }
    // Equality compares the case and its reason together: the same case with different reasons
    // differs, and so do different cases with the same reason.
    EXPECT_NE(CueOutcome::failed("a"), CueOutcome::failed("b"));
    EXPECT_NE(CueOutcome::failed("a"), CueOutcome::skipped("a"));
}

TEST(CueOutcome, JsonForm) {
    // Each case encodes as an object with one member named for the case; its reason, if any, sits
    // under "_0", and a case without one gets an empty object.
    EXPECT_EQ(jsoncodec::encode<json>(CueOutcome::failed("R")).dump(), R"({"failed":{"_0":"R"}})");
    EXPECT_EQ(jsoncodec::encode<json>(CueOutcome::restored()).dump(), R"({"restored":{}})");

    const auto read = [](const char* text) { return jsoncodec::decode<CueOutcome>(json::parse(text)); };
    EXPECT_EQ(read(R"({"applied": {}})"), CueOutcome::applied());
    // Decoding ignores extra members inside the payload and beside the case. It throws on a
    // payload that is not an object, a missing or non-string reason, no case, two cases, or a name
    // with the wrong case.
    EXPECT_EQ(read(R"({"applied": {"ignored": 1}})"), CueOutcome::applied());
    EXPECT_EQ(read(R"({"skipped": {"_0": "R"}, "note": 3})"), CueOutcome::skipped("R"));
    for (const char* bad : {R"({"applied": true})", R"({"skipped": {}})", R"({"failed": {"_0": 1}})", R"({})",
                            R"({"applied": {}, "gone": {}})", R"({"Applied": {}})"}) {
        EXPECT_THROW(read(bad), DecodeError) << bad;
    }
}

TEST(CueRecord, CopiesTheTitleAndGetsItsOwnId) {
    const auto at = fromUnixSeconds(1'700'000'000);
    const EffectKey key(EffectKind::appHidden, "com.apple.Notes#509#Notes");
    // Two records with the same key, outcome and time still differ, because each one gets its own
    // id; the title is built from the key when the record is made.
    const CueRecord first(key, CueOutcome::applied(), at);
    const CueRecord second(key, CueOutcome::applied(), at);
    EXPECT_EQ(first.title, "Hide Notes");
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);

    const auto encoded = jsoncodec::encode<json>(first);
    EXPECT_EQ(encoded["id"], first.id.text());
    EXPECT_EQ(encoded["at"], "2023-11-14T22:13:20Z");
    EXPECT_EQ(jsoncodec::decode<CueRecord>(encoded), first);

    // The stored title wins over what the key would give now.
    auto renamed = encoded;
    renamed["title"] = "Hide Old Name";
    EXPECT_EQ(jsoncodec::decode<CueRecord>(renamed).title, "Hide Old Name");
    // Each of the five members is required, and dropping any one of them makes decoding throw.
    for (const char* member : {"id", "key", "title", "outcome", "at"}) {
        auto missing = encoded;
        missing.erase(member);
        EXPECT_THROW(jsoncodec::decode<CueRecord>(missing), DecodeError) << member;
    }
}
