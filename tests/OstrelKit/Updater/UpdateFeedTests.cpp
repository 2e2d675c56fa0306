/*
 * Tests UpdateFeed decoding from JSON text and encoding back through nlohmann::json. They pin down
 * which fields are required, which are optional, and that any wrong or unparsable input decodes to
 * an empty optional instead of a partly filled feed.
 */
#include "OstrelKit/Updater/UpdateFeed.hpp"

#include <gtest/gtest.h>

using ostrel::UpdateFeed;

TEST(UpdateFeed, DecodesEveryFieldAndIgnoresUnknownKeys) {
    // Unknown keys, both at the top level ("extra") and inside "download" ("x"), must be ignored
    // rather than rejected.
    const auto feed = UpdateFeed::decode(R"({
        "version": "1.4", "url": "https://example.com/corvelane", "notes": "Faster.",
        "minimumSystemVersion": "14.2", "extra": [1, 2],
        "download": {"url": "https://example.com/c.zip", "length": 1234, "edSignature": "c2ln", "x": 1}})");
    ASSERT_TRUE(feed.has_value());
    EXPECT_EQ(feed->version, "1.4");
    EXPECT_EQ(feed->notes, "Faster.");
    EXPECT_EQ(feed->minimumSystemVersion, "14.2");
    ASSERT_TRUE(feed->download.has_value());
    EXPECT_EQ(feed->download->length, 1234);
    EXPECT_EQ(feed->download->edSignature, "c2ln");

    // Encoding uses the same keys, so a feed survives a round trip.
    nlohmann::json encoded = *feed;
    // Compares two optionals, so equality must hold over every field, the nested download
    // included.
    EXPECT_EQ(UpdateFeed::decode(encoded.dump()), feed);
}

TEST(UpdateFeed, NullOrMissingOptionalsAreAbsentAndLeftOutWhenEncoded) {
    const auto feed =
        UpdateFeed::decode(R"({"version": "1.4", "url": "u", "notes": null, "download": null})");
    ASSERT_TRUE(feed.has_value());
    EXPECT_FALSE(feed->notes.has_value());
    EXPECT_FALSE(feed->download.has_value());
    const nlohmann::json encoded = *feed;
    // Absent optionals are left out entirely rather than written as null, so the encoding equals
    // an object with only the two required keys.
    EXPECT_EQ(encoded, nlohmann::json::parse(R"({"version": "1.4", "url": "u"})"));
}

TEST(UpdateFeed, AnyMissingOrMistypedRequiredValueMakesItUndecodable) {
    // The inputs cover missing required keys, wrong types, a fractional or string length, the
    // largest unsigned 64-bit value as a length, a null signature, a string in place of the
    // download object, a non-object top level, truncated JSON and empty text.
    for (
        const char* text : {
            R"({"url": "u"})",
            R"({"version": "1.4"})",
            R"({"version": 1.4, "url": "u"})",
            R"({"version": "1.4", "url": null})",
            R"({"version": "1.4", "url": "u", "notes": 3})",
            R"({"version": "1.4", "url": "u", "download": {"url": "d", "edSignature": "s"}})",
            R"({"version": "1.4", "url": "u", "download": {"url": "d", "length": 1.5, "edSignature": "s"}})",
            R"({"version": "1.4", "url": "u", "download": {"url": "d", "length": "12", "edSignature": "s"}})",
            R"({"version": "1.4", "url": "u", "download": {"url": "d", "length": 18446744073709551615, "edSignature": "s"}})",
            R"({"version": "1.4", "url": "u", "download": {"url": "d", "length": 1, "edSignature": null}})",
            R"({"version": "1.4", "url": "u", "download": "d"})",
            R"(["version"])",
            R"({"version": "1.4", "url": "u")",
            "",
        }) {
        // The failing text is printed so a failure names the case that decoded.
        EXPECT_FALSE(UpdateFeed::decode(text).has_value()) << text;
    }
}
