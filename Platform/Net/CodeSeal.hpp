#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::net {

struct SealError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The seal of a bundle: a SHA-256 manifest of every file and link below it, kept in
// Contents/CodeSeal. It shows that nothing was added, removed or changed since sealing;
// it says nothing about who sealed it (the update signature covers that).
namespace CodeSeal {

const std::filesystem::path& relativePath();

// The manifest text of the bundle as it is now. Throws SealError when it cannot be read
// or holds something a seal cannot describe (special files, line breaks in names).
std::string manifest(const std::filesystem::path& bundle);

// Writes the manifest into the bundle, replacing any earlier seal. Throws SealError.
void write(const std::filesystem::path& bundle);

// True when the stored manifest matches the bundle exactly. Never throws.
bool verify(const std::filesystem::path& bundle) noexcept;

} // namespace CodeSeal

} // namespace platform::net
