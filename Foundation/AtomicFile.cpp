/*
 * Replaces, probes, reads and sets aside state files through a folder descriptor held open for the
 * whole operation. A replacement writes a uniquely named hidden temporary beside the target,
 * optionally flushes it, renames it over the target and optionally flushes the folder. Every
 * failure removes the temporary and leaves errno describing the first cause. Reads open without
 * blocking, accept only regular files, and read one byte past the limit to tell whether the file
 * was read whole. Path overloads open the folder and delegate to the FileAt forms.
 */
#include "Foundation/AtomicFile.hpp"

#include "Foundation/StateFolder.hpp"
#include "Foundation/UniqueFd.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

// Writes in a loop because write may take only part of the bytes. It retries on EINTR and returns
// false on any other error, with errno left set.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside `file` that nobody else has opened, named from it; its name is left in `temp`
// (the empty name when none could be made, errno saying why).
UniqueFd makeTemporary(const FileAt& file, std::string& temp) {
    // The last valid index is sizeof letters - 2 because sizeof also counts the terminating NUL:
    // 63 - 2 = 61.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    // Names take the form "." + name + "." + six random letters, so "settings.json" gets something
    // like ".settings.json.aB3xQ9". O_EXCL guarantees the file is new. Only a name collision
    // (EEXIST) leads to another try, up to 100 tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = "." + file.name + ".";
        for (int i = 0; i < 6; ++i) {
            temp += letters[letter(random)];
        }
        UniqueFd fd(::openat(file.folder.get(), temp.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.valid() || errno != EEXIST) {
            if (!fd.valid()) {
                temp.clear();
            }
            return fd;
        }
    }
    temp.clear();
    return UniqueFd();
}

// Cleaning up after a failed step must not hide why it failed.
void unlinkKeepingErrno(const FileAt& file) {
    const int why = errno;
    ::unlinkat(file.folder.get(), file.name.c_str(), 0);
    errno = why;
}

// Steps run in order and stop at the first failure: write everything, fsync only for onDisk, then
// close, whose result is checked too. Any failure unlinks the temporary.
bool writeTemporary(const FileAt& temp, UniqueFd fd, std::string_view bytes, Durability durability) {
    if (writeAll(fd.get(), bytes) && (durability != Durability::onDisk || ::fsync(fd.get()) == 0) &&
        fd.close()) {
        return true;
    }
    unlinkKeepingErrno(temp);
    return false;
}

// Runs `act` on the file at `path` in the folder that lies at the path's folder now; `failed` when
// that folder cannot be opened (errno says why).
template <class Act, class Result>
Result inFolderOf(const std::filesystem::path& path, Result failed, Act act) {
    // The folder is opened once, so the action works on that directory even if the path is renamed
    // meanwhile.
    const UniqueFd folder = openFolder(path.parent_path());
    if (!folder.valid()) {
        return failed;
    }
    return act(FileAt{folder, path.filename().string()});
}

} // namespace

bool writeFileAtomically(const FileAt& file, std::string_view bytes, Durability durability,
                         struct stat* written) noexcept {
    try {
        if (file.name.empty()) {
            errno = EINVAL;
            return false;
        }
        std::string name;
        UniqueFd fd = makeTemporary(file, name);
        if (!fd.valid()) {
            return false;
        }
        // The written file itself, looked at after the rename (which changes its status).
        const UniqueFd kept(written ? ::dup(fd.get()) : -1);
        const FileAt temp{file.folder, name};
        if (!writeTemporary(temp, std::move(fd), bytes, durability)) {
            return false;
        }
        // The rename within one folder swaps the target in a single step. If it fails, the
        // complete temporary is removed and the old file stays.
        if (::renameat(file.folder.get(), name.c_str(), file.folder.get(), file.name.c_str()) != 0) {
            unlinkKeepingErrno(temp);
            return false;
        }
        if (written && (!kept.valid() || ::fstat(kept.get(), written) != 0)) {
            // Written all the same; a status that matches nothing makes the next look write it again.
            *written = {};
        }
        // The rename is only durable once the folder's entry is on disk.
        return durability != Durability::onDisk || ::fsync(file.folder.get()) == 0;
    } catch (...) {
        return false;
    }
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         Durability durability) noexcept {
    try {
        return inFolderOf(path, false,
                          [&](const FileAt& file) { return writeFileAtomically(file, bytes, durability); });
    } catch (...) {
        return false;
    }
}

// A probe only: it makes the same kind of temporary, then removes it without touching the target.
std::error_code replacementRefused(const FileAt& file) noexcept {
    try {
        std::string name;
        if (!makeTemporary(file, name).valid()) {
            return {errno, std::generic_category()};
        }
        ::unlinkat(file.folder.get(), name.c_str(), 0);
        return {};
    } catch (...) {
        // The only exception expected here is a failed allocation, so it is reported as not enough
        // memory.
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

std::error_code replacementRefused(const std::filesystem::path& path) noexcept {
    try {
        const UniqueFd folder = openFolder(path.parent_path());
        if (!folder.valid()) {
            return {errno, std::generic_category()};
        }
        return replacementRefused(FileAt{folder, path.filename().string()});
    } catch (...) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

bool saveEncoded(const FileAt& file, const std::optional<std::string>& text, Durability durability) noexcept {
    if (!text) {
        errno = EINVAL;
        return false;
    }
    return writeFileAtomically(file, *text, durability);
}

bool saveEncoded(const std::filesystem::path& path, const std::optional<std::string>& text,
                 Durability durability) noexcept {
    try {
        // A failure to create the folders is ignored here; openFolder in inFolderOf reports it.
        // The folders are created even when text turns out to be absent.
        if (path.has_parent_path()) {
            std::error_code ignored;
            std::filesystem::create_directories(path.parent_path(), ignored);
        }
        if (!text) {
            errno = EINVAL;
            return false;
        }
        return inFolderOf(path, false,
                          [&](const FileAt& file) { return saveEncoded(file, text, durability); });
    } catch (...) {
        return false;
    }
}

std::optional<FileHead> readFileHead(const FileAt& file, std::size_t maxBytes) noexcept {
    try {
        // Opened without blocking: a FIFO put in the file's place would otherwise wait for a writer.
        UniqueFd fd(
            ::openat(file.folder.get(), file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd.valid()) {
            return std::nullopt;
        }
        struct stat info {};
        // The status comes from the opened descriptor, so it describes the very file that is then
        // read, not whatever lies at the name later.
        if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        FileHead head;
        head.bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(info.st_size, maxBytes)));
        char buffer[65536];
        for (;;) {
            // For example, with maxBytes 10 and a 12-byte file: room is 10, read asks for 11 and
            // gets 11, so 10 are kept and whole is false. A file of exactly 10 bytes reaches room
            // 0, asks for 1, gets 0 and is whole.
            const std::size_t room = maxBytes - head.bytes.size();
            // One byte past the limit tells a file that is larger, or grew while being read.
            const ssize_t got = ::read(fd.get(), buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::nullopt;
            }
            if (got == 0) {
                return head;
            }
            if (static_cast<std::size_t>(got) > room) {
                head.bytes.append(buffer, room);
                head.whole = false;
                return head;
            }
            head.bytes.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<FileHead> readFileHead(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    try {
        return inFolderOf(path, std::optional<FileHead>(),
                          [&](const FileAt& file) { return readFileHead(file, maxBytes); });
    } catch (...) {
        return std::nullopt;
    }
}

// A file cut off at the limit is treated the same as one that could not be read.
std::optional<std::string> readWholeFile(const FileAt& file, std::size_t maxBytes) noexcept {
    auto head = readFileHead(file, maxBytes);
    if (!head || !head->whole) {
        return std::nullopt;
    }
    return std::move(head->bytes);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    auto head = readFileHead(path, maxBytes);
    if (!head || !head->whole) {
        return std::nullopt;
    }
    return std::move(head->bytes);
}

// Tries the stem, then the stem with -1 up to -99 appended. RENAME_NOREPLACE makes an existing
// name fail with EEXIST instead of being overwritten, and that leads to the next name. ENOENT
// means the file is gone, which returns the empty name. Any other error, or 100 taken names,
// returns nothing.
std::optional<std::string> keepAside(const FileAt& file, std::string_view stamp) noexcept {
    try {
        const std::string stem = file.name + ".damaged-" + std::string(stamp);
        const int folder = file.folder.get();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string target = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
            if (::renameat2(folder, file.name.c_str(), folder, target.c_str(), RENAME_NOREPLACE) == 0) {
                return target;
            }
            if (errno == ENOENT) {
                return std::string(); // already gone: nothing left to keep
            }
            if (errno != EEXIST) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path,
                                               std::string_view stamp) noexcept {
    try {
        const UniqueFd folder = openFolder(path.parent_path());
        if (!folder.valid()) {
            // No folder holds nothing to keep.
            return errno == ENOENT ? std::optional(std::filesystem::path()) : std::nullopt;
        }
        const auto copy = keepAside(FileAt{folder, path.filename().string()}, stamp);
        if (!copy) {
            return std::nullopt;
        }
        // The empty name from the FileAt form stays the empty path instead of being joined to the
        // folder.
        return copy->empty() ? std::filesystem::path() : path.parent_path() / *copy;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace base
