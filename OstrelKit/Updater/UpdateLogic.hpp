#pragma once

#include "Platform/Net/Base64.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

struct SystemVersion {
    long major = 0;
    long minor = 0;
    long patch = 0;
};

namespace UpdateLogic {

// True when `a` orders after `b`, comparing runs of digits by value and everything else
// character by character: 1.10 > 1.9, 1.2.0 > 1.2, and 1.2 is not newer than 1.2.
bool isNewer(std::string_view a, std::string_view than);

// True when the running system is at least the dotted `minimum` (absent or empty: any system).
bool systemSupports(const std::optional<std::string>& minimum, SystemVersion system);

// Ed25519 over the archive with the Base64 key and signature; false on anything malformed.
bool verify(const platform::net::Bytes& data, const std::string& signature, const std::string& publicKey);

} // namespace UpdateLogic

} // namespace ostrel
