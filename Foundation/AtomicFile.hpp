#pragma once

#include "Foundation/FileAt.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace base {

// How far a replacing write has gone when it returns.
enum class Durability {
    // On disk: survives a power loss from the moment the call returns. Waits for two flushes
    // (the file's data, then the folder's entry): roughly 0.2–2 ms each on a disk, depending
    // on what else is writing, next to nothing on a RAM folder.
    onDisk,
    // Replaced whole but not flushed: a crash of the process still leaves the old file or the
    // new one, and no time is spent waiting for the disk. A power loss may bring back an older
    // version; the file system writes the data of a file that replaces another before the
    // rename itself (ext4 by default), so what comes back is whole.
    atomicOnly,
};

// Replaces the file at `path` with `bytes` so that a crash leaves either the old file or
// the new one: a temporary file in the same folder is written, flushed to disk when asked,
// renamed over the target, and the folder is flushed when asked. On failure the previous
// file stays as it was, no temporary is left behind and errno says why (ENOSPC: the disk is
// full). The folder must exist already; it is never created. `written`, when given, receives the
// status of the file written, read through its own descriptor once it lies at the name: a file
// another process puts there the moment after is never taken for it.
bool writeFileAtomically(const FileAt& file, std::string_view bytes,
                         Durability durability = Durability::onDisk, struct stat* written = nullptr) noexcept;
// The same in the folder that lies at the path's folder now.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         Durability durability = Durability::onDisk) noexcept;

// Why a replacing write of `path` could not begin now, no error when it could: the temporary file
// that writeFileAtomically() would make beside it is made and removed again, and the file itself
// is not touched. So a folder that may not be written, a read-only disk or an I/O error is found
// before anything that depends on the write is done.
std::error_code replacementRefused(const FileAt& file) noexcept;
std::error_code replacementRefused(const std::filesystem::path& path) noexcept;

// How a state file is saved: the folder that holds `path` is created with its parents (a
// failure is left to the write to report), then the file is replaced with `text` atomically.
// Nothing is written when `text` is absent (errno EINVAL), which is how an encoder says that a
// value cannot be written faithfully. On failure errno says why, as for writeFileAtomically().
bool saveEncoded(const std::filesystem::path& path, const std::optional<std::string>& text,
                 Durability durability = Durability::onDisk) noexcept;
// The same in a folder that is open, and so there already.
bool saveEncoded(const FileAt& file, const std::optional<std::string>& text,
                 Durability durability = Durability::onDisk) noexcept;

// The most a state file (journal, settings, run sheets, host state, defaults) may hold; a larger
// one is damaged.
inline constexpr std::size_t maxStateFileBytes = std::size_t{4} << 20;

// The first bytes of a file, and whether they are all of it.
struct FileHead {
    std::string bytes;
    bool whole = true;
};

// At most the first `maxBytes` of a regular file, or nothing when it cannot be read or is no
// regular file (a FIFO or device in its place never blocks the caller).
std::optional<FileHead> readFileHead(const FileAt& file, std::size_t maxBytes = maxStateFileBytes) noexcept;
std::optional<FileHead> readFileHead(const std::filesystem::path& path,
                                     std::size_t maxBytes = maxStateFileBytes) noexcept;

// The whole content of a regular file of at most `maxBytes`, or nothing when it cannot be read,
// is larger, or is no regular file.
std::optional<std::string> readWholeFile(const FileAt& file,
                                         std::size_t maxBytes = maxStateFileBytes) noexcept;
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = maxStateFileBytes) noexcept;

// Renames a damaged state file to `<name>.damaged-<stamp>` (with a counter when that name is
// taken, never replacing another file), so that writing a fresh one never destroys what a
// person may still want to look at, in the same folder. The copy's name; the empty name when the
// file is already gone and there is nothing to keep; nothing when it could not be moved and still
// lies in the way.
std::optional<std::string> keepAside(const FileAt& file, std::string_view stamp) noexcept;
// The same by path: the copy's path, or the empty path.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path,
                                               std::string_view stamp) noexcept;

} // namespace base
