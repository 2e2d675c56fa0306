#pragma once

#include "Platform/Net/Base64.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::net {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(const std::uint8_t* data, std::size_t size);
Sha256Digest sha256(const Bytes& data);
// Streams the file; absent when it cannot be read.
std::optional<Sha256Digest> sha256OfFile(const std::filesystem::path& path);
std::string hexString(const Sha256Digest& digest);

// RFC 8032 Ed25519 over a raw 32-byte public key and a 64-byte signature.
// True only when the verification itself says so; every other outcome is false.
bool ed25519Verify(const Bytes& message, const Bytes& signature, const Bytes& publicKey);

} // namespace platform::net
