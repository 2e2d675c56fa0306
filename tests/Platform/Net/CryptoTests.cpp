/*
 * Checks sha256 with hexString against a fixed digest, and ed25519Verify against signatures made
 * by TestKeyPair.
 */
#include "Platform/Net/Crypto.hpp"
#include "Platform/Net/TestKeys.hpp"

#include <gtest/gtest.h>

using namespace platform::net;
using testing_support::TestKeyPair;

TEST(Sha256, MatchesTheKnownDigest) {
    const std::string text = "abc";
    // The digest is compared as lowercase hex, 64 characters for 32 bytes.
    EXPECT_EQ(hexString(sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Ed25519, AcceptsOnlyTheSignatureOfThisKeyOverTheseBytes) {
    const TestKeyPair key;
    const TestKeyPair other;
    const Bytes message{1, 2, 3, 4, 5};
    const Bytes signature = key.sign(message);
    EXPECT_TRUE(ed25519Verify(message, signature, key.publicKey()));

    // Each forgery changes one thing: a message bit, a signature bit, or the signing key. Others
    // cut the key or signature one byte below 32 or 64 bytes, and wrong lengths must be refused.
    Bytes tampered = message;
    tampered[2] ^= 1;
    Bytes badSignature = signature;
    badSignature[10] ^= 1;
    Bytes shortKey = key.publicKey();
    shortKey.pop_back();
    Bytes shortSignature = signature;
    shortSignature.pop_back();

    EXPECT_FALSE(ed25519Verify(tampered, signature, key.publicKey()));
    EXPECT_FALSE(ed25519Verify(message, badSignature, key.publicKey()));
    EXPECT_FALSE(ed25519Verify(message, other.sign(message), key.publicKey()));
    EXPECT_FALSE(ed25519Verify(message, signature, shortKey));
    EXPECT_FALSE(ed25519Verify(message, shortSignature, key.publicKey()));
    EXPECT_FALSE(ed25519Verify(message, Bytes(64, 0), Bytes(32, 0)));
}

TEST(Ed25519, VerifiesAnEmptyMessage) {
    const TestKeyPair key;
    EXPECT_TRUE(ed25519Verify({}, key.sign({}), key.publicKey()));
}
