#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Replaces the file at `path` with `bytes` so that a crash leaves either the old file or
// the new one: a temporary file in the same folder is written and flushed to disk, renamed
// over the target, and the folder is flushed. On failure the previous file stays as it was
// and no temporary is left behind. The folder must exist already; it is never created.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) noexcept;

// The most a state file (journal, settings, run sheets, host state, defaults) may hold; a larger
// one is damaged.
inline constexpr std::size_t maxStateFileBytes = std::size_t{4} << 20;

// The whole content of a regular file of at most `maxBytes`, or nothing when it cannot be read,
// is larger, or is no regular file (a FIFO or device in its place never blocks the caller).
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = maxStateFileBytes) noexcept;

} // namespace base
