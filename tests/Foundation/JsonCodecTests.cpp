/*
 * Tests the strict JSON layer: typed decoding that refuses conversion between types, required and
 * optional members, and the text forms of times and ids. It also covers single-case objects, keyed
 * by a case name with any payload under "_0", and strict dumping and parsing. Decoding failures
 * throw DecodeError, while dumpStrict and parse return an empty optional.
 */
#include "Foundation/JsonCodec.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

using namespace base;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Reports whether the text decodes as T, turning DecodeError into false so the table below can
// list the expected results.
template <class T>
bool decodes(const char* text) {
    try {
        jsoncodec::decode<T>(json::parse(text));
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

} // namespace

TEST(JsonCodec, ScalarsAreCheckedStrictly) {
    struct Case {
        const char* text;
        bool asBool, asInt32, asUInt32, asDouble, asString;
    };
    // Integers come only from JSON integers within the target's range, so 2.0 and 1.5 are not
    // int32. A double takes any number, even 18446744073709551615. Bools and strings are never
    // converted from other types, and null and arrays decode as none of these.
    const Case cases[] = {
        {"true", true, false, false, false, false},
        {"1", false, true, true, true, false},
        {"0", false, true, true, true, false},
        {"-1", false, true, false, true, false},
        {"1.5", false, false, false, true, false},
        {"2.0", false, false, false, true, false},
        {"\"1\"", false, false, false, false, true},
        {"null", false, false, false, false, false},
        {"2147483647", false, true, true, true, false},
        {"2147483648", false, false, true, true, false},
        {"-2147483648", false, true, false, true, false},
        {"-2147483649", false, false, false, true, false},
        {"4294967296", false, false, false, true, false},
        {"18446744073709551615", false, false, false, true, false},
        {"[]", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodes<bool>(c.text), c.asBool) << c.text;
        EXPECT_EQ(decodes<std::int32_t>(c.text), c.asInt32) << c.text;
        EXPECT_EQ(decodes<std::uint32_t>(c.text), c.asUInt32) << c.text;
        EXPECT_EQ(decodes<double>(c.text), c.asDouble) << c.text;
        EXPECT_EQ(decodes<std::string>(c.text), c.asString) << c.text;
    }
    // The range bounds themselves decode: the largest uint32 and the smallest int64.
    EXPECT_EQ(jsoncodec::decode<std::uint32_t>(json::parse("4294967295")), 4294967295u);
    EXPECT_EQ(jsoncodec::decode<std::int64_t>(json::parse("-9223372036854775808")), INT64_MIN);
}

TEST(JsonCodec, RequiredAndOptionalMembers) {
    const auto object = json::parse(R"({"a": 1, "n": null, "s": "x"})");
    // required throws on a missing, null or wrong-typed member. optional treats missing and null
    // as absent but still throws on a wrong type, and required throws on a non-object.
    EXPECT_EQ(jsoncodec::required<int>(object, "a"), 1);
    EXPECT_THROW(jsoncodec::required<int>(object, "b"), DecodeError);
    EXPECT_THROW(jsoncodec::required<int>(object, "n"), DecodeError);
    EXPECT_THROW(jsoncodec::required<int>(object, "s"), DecodeError);
    EXPECT_EQ(jsoncodec::optional<int>(object, "a"), 1);
    EXPECT_EQ(jsoncodec::optional<int>(object, "b"), std::nullopt);
    EXPECT_EQ(jsoncodec::optional<int>(object, "n"), std::nullopt);
    EXPECT_THROW(jsoncodec::optional<int>(object, "s"), DecodeError);
    EXPECT_THROW(jsoncodec::required<int>(json::array(), "a"), DecodeError);

    json out = json::object();
    // putOptional writes nothing for an empty optional, so absent members never appear as null.
    jsoncodec::putOptional(out, "gone", std::optional<int>{});
    jsoncodec::putOptional(out, "kept", std::optional<int>{3});
    EXPECT_EQ(out.dump(), R"({"kept":3})");
}

TEST(JsonCodec, DatesAndIdsTravelAsText) {
    const auto t = fromUnixSeconds(1'700'000'000);
    // Times encode as UTC ISO 8601 text ending in Z and decode only from that full form; a bare
    // date or a number is refused.
    const auto encoded = jsoncodec::encode<json>(t);
    EXPECT_EQ(encoded, "2023-11-14T22:13:20Z");
    EXPECT_EQ(jsoncodec::decode<TimePoint>(encoded), t);
    EXPECT_THROW(jsoncodec::decode<TimePoint>(json("2023-11-14")), DecodeError);
    EXPECT_THROW(jsoncodec::decode<TimePoint>(json(1700000000)), DecodeError);

    // A Uuid round-trips through its text form; text that is not a UUID throws.
    Uuid id;
    EXPECT_EQ(jsoncodec::decode<Uuid>(jsoncodec::encode<json>(id)), id);
    EXPECT_THROW(jsoncodec::decode<Uuid>(json("not-a-uuid")), DecodeError);
}

TEST(JsonCodec, SingleCaseObjectsInBothKeyOrders) {
    // A case with a payload nests it under "_0"; a case without one is an empty object, in either
    // key-ordering type.
    EXPECT_EQ(jsoncodec::makeCase<json>("number", 0.75).dump(), R"({"number":{"_0":0.75}})");
    EXPECT_EQ(jsoncodec::makeCase<ordered_json>("restored").dump(), R"({"restored":{}})");

    const auto read = [](const char* text) {
        const auto j = ordered_json::parse(text);
        const auto member = jsoncodec::readCase(j, {"bool", "text"});
        // Yields the case name, then the payload's "_0" text, or nothing when the case object has
        // no "_0".
        return member.name + "=" + (member.value->contains("_0") ? member.value->at("_0").dump() : "");
    };
    EXPECT_EQ(read(R"({"bool":{"_0":true}})"), "bool=true");
    // Unlisted members are ignored, and so are payload members beside "_0".
    EXPECT_EQ(read(R"({"other":1,"text":{"_0":"x","more":2}})"), "text=\"x\"");
    for (const char* bad :
         {R"({})", R"({"other":{}})", R"({"bool":{},"text":{}})", R"({"bool":true})", R"([])"}) {
        EXPECT_THROW(read(bad), DecodeError) << bad;
    }
    const auto withoutPayload = json::parse(R"({"bool":{}})");
    // casePayload needs the "_0" member, so an empty payload object throws.
    EXPECT_THROW(jsoncodec::casePayload<bool>(jsoncodec::readCase(withoutPayload, {"bool"})), DecodeError);
}

TEST(JsonCodec, StrictDumpRefusesNonFiniteNumbersAndBadUtf8Anywhere) {
    json good = {{"a", {1.5, "é"}}};
    EXPECT_EQ(jsoncodec::dumpStrict(good), R"({"a":[1.5,"é"]})");
    // A non-finite number anywhere in the tree makes the whole dump fail, even inside an array
    // inside an object.
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        json tree = {{"outer", {{"inner", json::array({1, bad})}}}};
        EXPECT_EQ(jsoncodec::dumpStrict(tree), std::nullopt);
    }
    // Bad UTF-8 fails too, whether in a string value, in a key or in an ordered tree.
    EXPECT_EQ(jsoncodec::dumpStrict(json{{"s", "\xff"}}), std::nullopt);
    EXPECT_EQ(jsoncodec::dumpStrict(json{{"\xc3", 1}}), std::nullopt);
    EXPECT_EQ(jsoncodec::dumpStrict(ordered_json{{"s", std::string("a\xe2\x82")}}), std::nullopt);
}

TEST(JsonCodec, ParseRefusesMalformedText) {
    EXPECT_TRUE(jsoncodec::parse<json>(R"({"a":[1,2]})"));
    // Refused: empty text, an unfinished object, a missing value, a trailing comma, bad UTF-8 in a
    // string, a number beyond double range and a second value after the first.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "\"\xff\"", "1e400", "{} {}"}) {
        EXPECT_FALSE(jsoncodec::parse<json>(bad)) << bad;
    }
}

TEST(JsonCodec, ParseRefusesNestingPastTheLimitBeforeBuildingAnything) {
    // Opens depth levels, alternating arrays and keyed objects, around "0" or the given inner
    // text, then closes them in reverse; for example, depth 3 gives [{"k":[0]}].
    const auto nested = [](std::size_t depth, const std::string& inner = "") {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) {
            text += i % 2 == 0 ? "[" : "{\"k\":";
        }
        text += inner.empty() ? "0" : inner;
        for (std::size_t i = depth; i-- > 0;) {
            text += i % 2 == 0 ? "]" : "}";
        }
        return text;
    };
    EXPECT_TRUE(jsoncodec::parse<json>(nested(jsoncodec::maxDepth)));
    EXPECT_TRUE(jsoncodec::parse<ordered_json>(nested(jsoncodec::maxDepth)));
    // One level past maxDepth is refused, and 100000 levels also give a plain refusal.
    EXPECT_FALSE(jsoncodec::parse<json>(nested(jsoncodec::maxDepth + 1)));
    EXPECT_FALSE(jsoncodec::parse<ordered_json>(nested(100000)));
    // Brackets inside strings, escaped quotes included, are text, not nesting.
    EXPECT_TRUE(jsoncodec::parse<json>(nested(jsoncodec::maxDepth, R"("\"[[[{{{\\")")));
    // The inner array adds one level and so passes the limit. Its string ends at the quote after
    // an escaped backslash, so the closing bracket still counts as nesting.
    EXPECT_FALSE(jsoncodec::parse<json>(nested(jsoncodec::maxDepth, R"(["\\"])")));
}
