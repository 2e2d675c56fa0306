/*
 * Table-driven tests for UpdateLogic's three checks: version ordering, the minimum-system rule,
 * and signature verification against a test key pair. Each row carries its expected answer, and
 * each loop prints the inputs when a row fails.
 */
#include "OstrelKit/Updater/UpdateLogic.hpp"
#include "Platform/Net/TestKeys.hpp"

#include <gtest/gtest.h>

using namespace ostrel;
using testing_support::TestKeyPair;

TEST(UpdateLogic, IsNewerComparesDigitRunsByValue) {
    // Per the rows, digit runs compare as numbers ("1.10" beats "1.9"), a trailing ".0" still
    // counts as newer, leading zeros make no difference, "B" sorts below "a", and a 20-digit run
    // still compares as larger.
    const std::vector<std::tuple<const char*, const char*, bool>> cases = {
        {"1.10", "1.9", true},     {"1.9", "1.10", false},
        {"2.0", "1.12.3", true},   {"1.2.1", "1.2", true},
        {"1.2.0", "1.2", true},    {"1.2", "1.2", false},
        {"1.2", "1.2.0", false},   {"1.02", "1.2", false},
        {"1.2b", "1.2a", true},    {"1.2B", "1.2a", false},
        {"10", "9", true},         {"", "", false},
        {"1", "", true},           {"", "1", false},
        {"1.0-beta", "1.0", true}, {"99999999999999999999", "1", true},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(UpdateLogic::isNewer(a, b), expected) << a << " vs " << b;
    }
}

TEST(UpdateLogic, SystemSupportsComparesMajorMinorPatch) {
    const SystemVersion sonoma14{14, 0, 0};
    const SystemVersion sonoma1441{14, 4, 1};
    // An absent or empty minimum is always met; the rows show "14.x.2" requiring 14.2 (14.2.0
    // passes, 14.1.9 does not), "..14.." reading as 14, and a fourth part ignored.
    const std::vector<std::tuple<std::optional<std::string>, SystemVersion, bool>> cases = {
        {std::nullopt, sonoma14, true},
        {"", sonoma14, true},
        {"14", sonoma14, true},
        {"14.5", sonoma1441, false},
        {"14.4.1", sonoma1441, true},
        {"14.x.2", SystemVersion{14, 2, 0}, true},
        {"14.x.2", SystemVersion{14, 1, 9}, false},
        {"13.9.9.9", sonoma14, true},
        {"15", sonoma1441, false},
        {"..14..", sonoma14, true},
    };
    for (const auto& [minimum, system, expected] : cases) {
        EXPECT_EQ(UpdateLogic::systemSupports(minimum, system), expected) << minimum.value_or("(absent)");
    }
}

TEST(UpdateLogic, VerifyNeedsTheRightKeyAndStrictBase64) {
    const TestKeyPair key;
    const TestKeyPair other;
    const platform::net::Bytes archive{'z', 'i', 'p'};
    const std::string signature = key.signBase64(archive);
    EXPECT_TRUE(UpdateLogic::verify(archive, signature, key.publicKeyBase64()));

    std::string wrapped = signature;
    // A newline inside otherwise valid Base64 must make the signature unusable, because decoding
    // is strict.
    wrapped.insert(40, "\n");
    auto shortKey = key.publicKey();
    // Dropping one byte gives a well-formed Base64 key of 31 bytes, which must be refused for its
    // length.
    shortKey.pop_back();
    const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> refused = {
        {"line break in signature", {wrapped, key.publicKeyBase64()}},
        {"key of 31 bytes", {signature, platform::net::encodeBase64(shortKey)}},
        {"signed by another key", {other.signBase64(archive), key.publicKeyBase64()}},
        {"key not Base64", {signature, "not base64!"}},
        {"empty key", {signature, ""}},
        {"empty signature", {"", key.publicKeyBase64()}},
    };
    for (const auto& [label, pair] : refused) {
        EXPECT_FALSE(UpdateLogic::verify(archive, pair.first, pair.second)) << label;
    }
}
