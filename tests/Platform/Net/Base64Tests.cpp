/*
 * Checks encodeBase64 and decodeBase64Strict, which accepts only padded text in the standard
 * alphabet.
 */
#include "Platform/Net/Base64.hpp"

#include <gtest/gtest.h>

using platform::net::Bytes;
using platform::net::decodeBase64Strict;
using platform::net::encodeBase64;

TEST(Base64, RoundTripsEveryPaddingLength) {
    // Lengths 0 to 6 cover every remainder of 3, so each padding count round-trips.
    for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        const Bytes bytes(text.begin(), text.end());
        const auto encoded = encodeBase64(bytes);
        EXPECT_EQ(decodeBase64Strict(encoded), bytes) << text;
    }
    EXPECT_EQ(encodeBase64(Bytes{'f', 'o', 'o', 'b'}), "Zm9vYg==");
}

TEST(Base64, RefusesAnythingButTheCanonicalPaddedForm) {
    // Refused: missing or short padding, whitespace, padding inside the data, data after padding,
    // the characters - and _, and non-canonical final groups.
    for (const char* bad : {"Zm9vYg", "Zm9v\nYmFy", "Zm9v YmFy", "Zm9vYg=", "Zm=vYg==", "Zm9vYg==Zm9v",
                            "Zm9-Yg==", "Zm9_Yg==", "Zh==", "Zm9=", "====", "Z==="}) {
        EXPECT_FALSE(decodeBase64Strict(bad).has_value()) << bad;
    }
}
