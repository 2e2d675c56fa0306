/*
 * Tests the value types the effects model writes to its journal and shows to the user. They cover
 * the effect kinds' raw names and titles, the text form that packs an app into a key's target, and
 * the journal value's matching, wording and JSON form. The JSON forms are checked both ways:
 * encoding gives exact text, and decoding throws DecodeError for any shape it does not accept. The
 * remaining tests pin down the labels and equality of resolution presets, availability and stage
 * errors.
 */
#include "CorvelaneCore/Effects/AppTarget.hpp"
#include "CorvelaneCore/Effects/Availability.hpp"
#include "CorvelaneCore/Effects/EffectKey.hpp"
#include "CorvelaneCore/Effects/JournalValue.hpp"
#include "CorvelaneCore/Effects/ResolutionPreset.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"

#include <clocale>
#include <gtest/gtest.h>

using namespace corvelane;
using nlohmann::json;
using nlohmann::ordered_json;

TEST(EffectKind, RawValuesTitlesAndWhatOutlivesTheApp) {
    ASSERT_EQ(allEffectKinds.size(), 13u);
    for (std::size_t i = 0; i < allEffectKinds.size(); ++i) {
        const auto kind = allEffectKinds[i];
        EXPECT_EQ(fromRaw<EffectKind>(rawValue(kind)), kind);
        // Only the first seven entries of allEffectKinds outlive the app, so this list's order
        // matters: putting a new kind in among the first seven moves one across the split.
        EXPECT_EQ(outlivesApp(kind), i < 7) << rawValue(kind);
    }
    EXPECT_EQ(rawValue(EffectKind::keyboardLock), "keyboardLock");
    EXPECT_EQ(title(EffectKind::alertVolume), "Mute alert sounds");
    EXPECT_FALSE(fromRaw<EffectKind>("DarkMode"));
    EXPECT_FALSE(fromRaw<EffectKind>(""));
}

TEST(AppTarget, ParsesItsTextForm) {
    struct Case {
        const char* text;
        std::optional<AppTarget> expected;
    };
    // The pid must be a signed 32-bit number with at most one sign and ASCII digits only, with no
    // spaces. With one '#' the name is the bundle itself, as in "bundle#42"; after a second '#'
    // the rest, hashes and all, is the name. An empty bundle or name still parses.
    const Case cases[] = {
        {"bundle#42", AppTarget("bundle", 42, "bundle")},
        {"com.example#42#A#B", AppTarget("com.example", 42, "A#B")},
        {"com.example#42#", AppTarget("com.example", 42, "")},
        {"#42#Name", AppTarget("", 42, "Name")},
        {"b#+42#N", AppTarget("b", 42, "N")},
        {"b#-42#N", AppTarget("b", -42, "N")},
        {"b#2147483647#N", AppTarget("b", 2147483647, "N")},
        {"b#-2147483648#N", AppTarget("b", -2147483647 - 1, "N")},
        {"b#2147483648#N", std::nullopt},
        {"b#-2147483649#N", std::nullopt},
        {"b#99999999999999999999#N", std::nullopt},
        {"com.example#x#Name", std::nullopt},
        {"com.example##Name", std::nullopt},
        {"com.example# 42#Name", std::nullopt},
        {"com.example#4 2#Name", std::nullopt},
        {"com.example#+#Name", std::nullopt},
        {"com.example#-#Name", std::nullopt},
        {"com.example#٤٢#Name", std::nullopt}, // digits outside ASCII
        {"no hash", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppTarget::parse(c.text), c.expected) << c.text;
    }
}

// The name goes last, so only the first two '#' split the text, and a name such as "Notes #2"
// comes back whole.
TEST(AppTarget, TextFormRoundTripsNamesHoldingHashes) {
    const AppInfo notes{"com.example", "Notes #2", 501, false, true};
    const AppTarget target(notes);
    EXPECT_EQ(target.encoded(), "com.example#501#Notes #2");
    EXPECT_EQ(AppTarget::parse(target.encoded()), target);
    EXPECT_EQ(AppTarget("b", -7, "n").encoded(), "b#-7#n");
    EXPECT_EQ(EffectKey::app(notes), EffectKey(EffectKind::appHidden, "com.example#501#Notes #2"));
}

TEST(EffectKey, DescriptionAndTitle) {
    EXPECT_EQ(EffectKey(EffectKind::dockAutohide).description(), "dockAutohide");
    EXPECT_EQ(EffectKey(EffectKind::displayMode, "1").description(), "displayMode[1]");
    EXPECT_EQ(EffectKey(EffectKind::micMute, "X").description(), "micMute[X]");

    // A title shows only the name part of a parsed target; a target that does not parse, such as
    // "whatever", is shown as it stands.
    EXPECT_EQ(EffectKey(EffectKind::appHidden, "com.example#501#Notes").title(), "Hide Notes");
    EXPECT_EQ(EffectKey(EffectKind::appHidden, "com.example#501#A#B").title(), "Hide A#B");
    EXPECT_EQ(EffectKey(EffectKind::appHidden, "whatever").title(), "Hide whatever");
    EXPECT_EQ(EffectKey(EffectKind::displayMode, "1").title(), "Resolution · display 1");
    EXPECT_EQ(EffectKey(EffectKind::darkMode).title(), "Dark Mode");
    EXPECT_EQ(EffectKey(EffectKind::micMute, "X").title(), "Mute the microphone");
}

TEST(JournalValue, MatchesWithinTheNumberToleranceOnly) {
    const auto n = JournalValue::number;
    struct Case {
        JournalValue a;
        std::optional<JournalValue> b;
        bool matches;
    };
    // Numbers match when they differ by less than the tolerance: 0.75 against 0.76 matches, but
    // 0.0 against 0.011 does not. NaN matches nothing, itself included; an absent value or a value
    // of another kind never matches, so text "1" is not number 1.
    const Case cases[] = {
        {n(0.75), n(0.76), true},
        {n(0.75), n(0.77), false},
        {n(0.0), n(0.010999), true},
        {n(0.0), n(0.011), false}, // the tolerance itself is outside
        {n(-0.011), n(0.0), false},
        {n(0.75), JournalValue::boolean(true), false},
        {n(0.75), std::nullopt, false},
        {n(NAN), n(NAN), false},
        {n(0), n(NAN), false},
        {JournalValue::boolean(true), JournalValue::boolean(true), true},
        {JournalValue::boolean(true), JournalValue::boolean(false), false},
        {JournalValue::text("a"), JournalValue::text("a"), true},
        {JournalValue::text("a"), JournalValue::text("A"), false},
        {JournalValue::text("1"), n(1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.matches(c.b), c.matches)
            << c.a.description() << " vs " << (c.b ? c.b->description() : "absent");
    }
    // Exact equality is a different question.
    EXPECT_NE(n(0.75), n(0.76));
    // Equality is exact, unlike matches().
    EXPECT_EQ(n(0.75), n(0.75));
    EXPECT_EQ(JournalValue::boolean(true).boolValue(), true);
    // boolValue answers only for a boolean; a number, even 1, gives nullopt.
    EXPECT_EQ(n(1).boolValue(), std::nullopt);
}

TEST(JournalValue, DescriptionIsLocaleIndependent) {
    // This locale writes decimals with a comma, so a description that followed the C locale would
    // print "0,75". If the locale is not installed, the call returns null and the cases run under
    // the current locale.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        JournalValue value;
        const char* text;
    };
    // Whole numbers print with no decimals, and -0 prints as "0". Other numbers print two
    // decimals, so 0.5 becomes "0.50", and 1.005 becomes "1.00" because its double lies just below
    // 1.005.
    const Case cases[] = {
        {JournalValue::number(20.0), "20"},     {JournalValue::number(0.0), "0"},
        {JournalValue::number(-0.0), "0"},      {JournalValue::number(-3.0), "-3"},
        {JournalValue::number(0.75), "0.75"},   {JournalValue::number(0.5), "0.50"},
        {JournalValue::number(1.005), "1.00"}, // the double below 1.005
        {JournalValue::number(-0.25), "-0.25"}, {JournalValue::boolean(true), "on"},
        {JournalValue::boolean(false), "off"},  {JournalValue::text("Été #1"), "Été #1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.description(), c.text);
    }
    if (previous != nullptr) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST(JournalValue, JsonForm) {
    // Each value is an object with one key naming its case, with the payload under "_0".
    EXPECT_EQ(jsoncodec::encode<json>(JournalValue::boolean(true)).dump(), R"({"bool":{"_0":true}})");
    EXPECT_EQ(jsoncodec::encode<ordered_json>(JournalValue::number(0.75)).dump(),
              R"({"number":{"_0":0.75}})");
    EXPECT_EQ(jsoncodec::encode<json>(JournalValue::text("x")).dump(), R"({"text":{"_0":"x"}})");

    EXPECT_EQ(jsoncodec::decode<JournalValue>(json::parse(R"({"number": {"_0": 0.75}})")),
              JournalValue::number(0.75));
    // A JSON integer is accepted as a number.
    EXPECT_EQ(jsoncodec::decode<JournalValue>(json::parse(R"({"number": {"_0": 3}})")),
              JournalValue::number(3));
    // Keys that name no case are skipped, as long as exactly one known case remains.
    EXPECT_EQ(jsoncodec::decode<JournalValue>(json::parse(R"({"zzz": 1, "text": {"_0": "a"}})")),
              JournalValue::text("a"));
    // These fail because no case is present, or two are, or the payload has the wrong JSON type (a
    // bool must be a real boolean, not "true" or 1), or "_0" is missing, or the value is not an
    // object at all.
    for (const char* bad : {
             R"({})",
             R"({"bool": {"_0": true}, "text": {"_0": "a"}})",
             R"({"bool": {"_0": "true"}})",
             R"({"bool": {"_0": 1}})",
             R"({"number": {"_0": "1"}})",
             R"({"text": {}})",
             R"({"text": "a"})",
             R"("on")",
         }) {
        EXPECT_THROW(jsoncodec::decode<JournalValue>(json::parse(bad)), DecodeError) << bad;
    }
}

TEST(ResolutionPreset, IdLabelAndCommonSizes) {
    const ResolutionPreset preset{2560, 1440};
    EXPECT_EQ(preset.id(), "2560x1440");
    // The id joins width and height with 'x'; the label uses '×' with spaces around it.
    EXPECT_EQ(preset.label(), "2560 × 1440");
    const auto& common = ResolutionPreset::common();
    // The common sizes run from smallest to largest and end at 2560 × 1440.
    ASSERT_EQ(common.size(), 4u);
    EXPECT_EQ(common.front(), (ResolutionPreset{1280, 720}));
    EXPECT_EQ(common[1], (ResolutionPreset{1440, 900}));
    EXPECT_EQ(common[2], (ResolutionPreset{1920, 1080}));
    EXPECT_EQ(common.back(), preset);

    EXPECT_EQ(jsoncodec::decode<ResolutionPreset>(json::parse(R"({"height":1080,"width":1920})")),
              (ResolutionPreset{1920, 1080}));
    // Both width and height must be present as whole numbers.
    EXPECT_THROW(jsoncodec::decode<ResolutionPreset>(json::parse(R"({"width":1920})")), DecodeError);
    EXPECT_THROW(jsoncodec::decode<ResolutionPreset>(json::parse(R"({"width":1920.5,"height":1})")),
                 DecodeError);
}

TEST(Availability, NoteAndReadiness) {
    EXPECT_EQ(Availability::ready().note(), std::nullopt);
    EXPECT_TRUE(Availability::ready().isReady());
    // A default Availability is ready, and only states that are not ready carry a note.
    EXPECT_EQ(Availability(), Availability::ready());
    const auto needs = Availability::needsPermission("Allow Automation.");
    EXPECT_EQ(needs.note(), "Allow Automation.");
    EXPECT_FALSE(needs.isReady());
    EXPECT_EQ(Availability::needsSetup("x").note(), "x");
    EXPECT_EQ(Availability::unavailable("y").note(), "y");
    // Two states with the same note are still unequal when their cases differ.
    EXPECT_NE(Availability::needsSetup("x"), Availability::unavailable("x"));
}

TEST(StageError, DescriptionsAndEquality) {
    EXPECT_STREQ(StageError::failed("It broke.").what(), "It broke.");
    EXPECT_EQ(StageError::refusedInTestRun().description(), "refused: test run");
    EXPECT_EQ(StageError::targetGone().description(), "it's gone");
    // Equality compares both the case and the message.
    EXPECT_EQ(StageError::failed("a"), StageError::failed("a"));
    EXPECT_NE(StageError::failed("a"), StageError::failed("b"));
    EXPECT_NE(StageError::targetGone(), StageError::refusedInTestRun());
    EXPECT_TRUE(StageError::targetGone().isTargetGone());
}

TEST(AppInfo, JsonFormNeedsEveryMember) {
    const AppInfo app{"com.apple.Safari", "Safari", 503, true, false};
    const auto encoded = jsoncodec::encode<json>(app);
    // The keys come out sorted alphabetically, not in member order.
    EXPECT_EQ(
        encoded.dump(),
        R"({"bundleID":"com.apple.Safari","isHidden":true,"isRegular":false,"name":"Safari","pid":503})");
    EXPECT_EQ(jsoncodec::decode<AppInfo>(encoded), app);
    auto missing = encoded;
    missing.erase("isRegular");
    // Every member is required; dropping any one key makes decoding throw.
    EXPECT_THROW(jsoncodec::decode<AppInfo>(missing), DecodeError);
}
