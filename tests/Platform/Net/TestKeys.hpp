/*
 * Generates an Ed25519 key pair through OpenSSL's EVP interface on construction. It hands out the
 * raw public key and signatures, each also as Base64 through encodeBase64. The private key lives
 * only inside the owned EVP_PKEY, which the Free deleter releases.
 */
#pragma once

// Ed25519 key pairs made fresh for each test; no private key is ever stored.

#include "Platform/Net/Base64.hpp"

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace testing_support {

class TestKeyPair {
public:
    TestKeyPair() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* made = nullptr;
        // A missing context, a failed init or a failed generation all end in the same throw, with
        // the context freed first.
        if (context == nullptr || EVP_PKEY_keygen_init(context) != 1 ||
            EVP_PKEY_keygen(context, &made) != 1) {
            EVP_PKEY_CTX_free(context);
            throw std::runtime_error("Ed25519 key generation failed");
        }
        EVP_PKEY_CTX_free(context);
        key_.reset(made);
    }

    platform::net::Bytes publicKey() const {
        // An Ed25519 public key is 32 bytes; `size` goes in as the buffer's room and comes back as
        // the length written.
        platform::net::Bytes raw(32);
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_.get(), raw.data(), &size);
        return raw;
    }
    std::string publicKeyBase64() const { return platform::net::encodeBase64(publicKey()); }

    platform::net::Bytes sign(const platform::net::Bytes& message) const {
        platform::net::Bytes signature(64);
        std::size_t size = signature.size();
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 signs in one shot: no digest is named and the whole message goes to a single
        // EVP_DigestSign, filling the 64-byte signature.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(context, signature.data(), &size, message.data(), message.size());
        EVP_MD_CTX_free(context);
        return signature;
    }
    std::string signBase64(const platform::net::Bytes& message) const {
        return platform::net::encodeBase64(sign(message));
    }

private:
    struct Free {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> key_;
};

} // namespace testing_support
