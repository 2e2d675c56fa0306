#include "Foundation/AtomicFile.hpp"

#include "Foundation/UniqueFd.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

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

bool writeTemporary(std::string& temp, std::string_view bytes, Durability durability, int& fdOut) {
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    fdOut = fd.get();
    return writeAll(fd.get(), bytes) && (durability != Durability::onDisk || ::fsync(fd.get()) == 0) &&
           fd.close();
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// The name a replacing write's temporary file is made from, beside `path`.
std::string temporaryFor(const std::filesystem::path& path) {
    return (folderOf(path) / ("." + path.filename().string() + ".XXXXXX")).string();
}

// Cleaning up after a failed step must not hide why it failed.
void unlinkKeepingErrno(const std::string& path) {
    const int why = errno;
    ::unlink(path.c_str());
    errno = why;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         Durability durability) noexcept {
    try {
        if (path.filename().empty()) {
            errno = EINVAL;
            return false;
        }
        std::string temp = temporaryFor(path);
        int fd = -1;
        if (!writeTemporary(temp, bytes, durability, fd)) {
            if (fd >= 0) {
                unlinkKeepingErrno(temp);
            }
            return false;
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            unlinkKeepingErrno(temp);
            return false;
        }
        if (durability != Durability::onDisk) {
            return true;
        }
        // The rename is only durable once the folder's entry is on disk.
        UniqueFd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return dir.valid() && ::fsync(dir.get()) == 0;
    } catch (...) {
        return false;
    }
}

std::error_code replacementRefused(const std::filesystem::path& path) noexcept {
    try {
        std::string temp = temporaryFor(path);
        UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
        if (!fd.valid()) {
            return {errno, std::generic_category()};
        }
        ::unlink(temp.c_str());
        return {};
    } catch (...) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

bool saveEncoded(const std::filesystem::path& path, const std::optional<std::string>& text,
                 Durability durability) noexcept {
    try {
        if (path.has_parent_path()) {
            std::error_code ignored;
            std::filesystem::create_directories(path.parent_path(), ignored);
        }
        if (!text) {
            errno = EINVAL;
            return false;
        }
        return writeFileAtomically(path, *text, durability);
    } catch (...) {
        return false;
    }
}

std::optional<FileHead> readFileHead(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    try {
        // Opened without blocking: a FIFO put in the file's place would otherwise wait for a writer.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd.valid()) {
            return std::nullopt;
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        FileHead head;
        head.bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(info.st_size, maxBytes)));
        char buffer[65536];
        for (;;) {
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

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    auto head = readFileHead(path, maxBytes);
    if (!head || !head->whole) {
        return std::nullopt;
    }
    return std::move(head->bytes);
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path,
                                               std::string_view stamp) noexcept {
    try {
        const std::string stem = path.string() + ".damaged-" + std::string(stamp);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string target = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
            if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
                return target;
            }
            if (errno == ENOENT) {
                return std::filesystem::path(); // already gone: nothing left to keep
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

} // namespace base
