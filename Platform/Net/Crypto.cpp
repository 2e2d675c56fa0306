/*
 * Wraps OpenSSL EVP for SHA-256 of memory and of files, lower-case hex output, and Ed25519
 * signature checks. Each digest gets a fresh context from newDigest, is fed with EVP_DigestUpdate
 * and is closed by finish. CHandle releases contexts and keys on every return path. Hashing
 * failures throw, except that an unreadable or failing file is reported as an absent digest.
 * Signature checking reports every failure it detects as false.
 */
#include "Platform/Net/Crypto.hpp"

#include "Foundation/CHandle.hpp"

#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace platform::net {

namespace {

using MdContext = base::CHandle<EVP_MD_CTX, EVP_MD_CTX_free>;

MdContext newDigest() {
    MdContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return context;
}

// The written length must be exactly 32 bytes, so a digest of another size is never returned half
// filled.
Sha256Digest finish(EVP_MD_CTX* context) {
    Sha256Digest digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &size) != 1 || size != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

} // namespace

Sha256Digest sha256(const std::uint8_t* data, std::size_t size) {
    auto context = newDigest();
    if (EVP_DigestUpdate(context.get(), data, size) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return finish(context.get());
}

Sha256Digest sha256(const Bytes& data) {
    return sha256(data.data(), data.size());
}

std::optional<Sha256Digest> sha256OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    auto context = newDigest();
    char buffer[1 << 16];
    // The loop ends once a read hits end of file; the last short chunk is still hashed because
    // gcount counts it.
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 &&
            EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount())) != 1) {
            return std::nullopt;
        }
    }
    // bad() tells a read error apart from the normal end of file, which only sets eof and fail.
    if (in.bad()) {
        return std::nullopt;
    }
    return finish(context.get());
}

std::string hexString(const Sha256Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (const auto byte : digest) {
        // The high nibble comes first: 0xA5 becomes "a5".
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 15]);
    }
    return out;
}

bool ed25519Verify(const Bytes& message, const Bytes& signature, const Bytes& publicKey) {
    // A raw Ed25519 public key is 32 bytes and a signature is 64; other sizes are refused before
    // OpenSSL is called.
    if (publicKey.size() != 32 || signature.size() != 64) {
        return false;
    }
    base::CHandle<EVP_PKEY, EVP_PKEY_free> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    if (!key) {
        return false;
    }
    MdContext context(EVP_MD_CTX_new());
    // The digest type is null because Ed25519 hashes the message itself, checked in one shot by
    // EVP_DigestVerify.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Only 1 means "valid"; 0 and negative values (errors) both refuse.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

} // namespace platform::net
