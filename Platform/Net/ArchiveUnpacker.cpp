/*
 * Unpacks a zip archive held in memory into a destination folder with libarchive. For each entry
 * it reads the header, screens the entry, rewrites its permissions, owner and path, and hands it
 * to a disk writer. Absolute or climbing names, hard links, links pointing upward or absolute, and
 * special files stop the whole unpack with UnpackError, leaving entries already written in place.
 * After the last entry, every folder under the destination is made owner-only.
 */
#include "Platform/Net/ArchiveUnpacker.hpp"

#include "Foundation/CHandle.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <sys/stat.h>

namespace platform::net {

namespace fs = std::filesystem;

namespace {

// Each path component is checked, so "a/../../b" is caught although it does not start with "..";
// an empty path is refused as well.
bool climbsOrAbsolute(const fs::path& path) {
    if (path.empty() || path.is_absolute()) {
        return true;
    }
    for (const auto& part : path) {
        if (part == "..") {
            return true;
        }
    }
    return false;
}

void check(int status, archive* a, const std::string& what) {
    // ARCHIVE_WARN and better pass, so warnings let unpacking go on and only failures throw.
    if (status < ARCHIVE_WARN) {
        const char* reason = archive_error_string(a);
        throw UnpackError(what + ": " + (reason != nullptr ? reason : "unknown error"));
    }
}

// Every folder ends up private, including the ones the archive never listed.
void makeFoldersPrivate(const fs::path& root) {
    std::error_code error;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace, error);
    // The walk stops at the first error; symbolic links that lead to folders are left unchanged.
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::replace, error);
        }
    }
    // Any error left at the end of the walk aborts with its message.
    if (error) {
        throw UnpackError("could not set folder permissions: " + error.message());
    }
}

} // namespace

void unpackZip(const Bytes& bytes, const fs::path& destination) {
    base::CHandle<archive, archive_read_free> reader(archive_read_new());
    base::CHandle<archive, archive_write_free> writer(archive_write_disk_new());
    if (!reader || !writer) {
        throw UnpackError("out of memory");
    }
    // Only the zip reader is enabled, so other formats fail at open or at the first header. The
    // options below make libarchive itself refuse ".." paths and paths through symbolic links,
    // keep existing files and restore modification times.
    archive_read_support_format_zip(reader.get());
    // Our own prefix is absolute, so absolute names are refused by hand below.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    check(archive_read_open_memory(reader.get(), bytes.data(), bytes.size()), reader.get(),
          "not a zip archive");

    // Entry names are joined onto this absolute root before writing, and the finished tree is
    // walked from it.
    const fs::path root = fs::absolute(destination);
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            break;
        }
        check(status, reader.get(), "damaged archive");
        const char* rawName = archive_entry_pathname(entry);
        // A missing name becomes empty, which climbsOrAbsolute refuses.
        const fs::path name = rawName != nullptr ? fs::path(rawName) : fs::path();
        if (climbsOrAbsolute(name)) {
            throw UnpackError("refused entry name: " + name.string());
        }
        const auto type = archive_entry_filetype(entry);
        if (archive_entry_hardlink(entry) != nullptr) {
            throw UnpackError("refused hard link: " + name.string());
        }
        // Link targets are screened like names: any ".." part or an absolute target refuses the
        // entry.
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (target == nullptr || climbsOrAbsolute(fs::path(target))) {
                throw UnpackError("refused link: " + name.string());
            }
        } else if (type == AE_IFDIR) {
            // Listed folders are created owner-only; makeFoldersPrivate later covers folders
            // created implicitly for nested files.
            archive_entry_set_perm(entry, 0700);
        } else if (type == AE_IFREG) {
            const auto mode = archive_entry_perm(entry);
            // Keeps bits within 0755 and forces owner read and write: 0777 becomes 0755, 0444
            // becomes 0644, and setuid or group and other write bits are dropped.
            archive_entry_set_perm(entry, (mode & 0755) | 0600);
        } else {
            throw UnpackError("refused special file: " + name.string());
        }
        // Entries are written as the current user, whatever owner the archive recorded.
        archive_entry_set_uid(entry, getuid());
        archive_entry_set_gid(entry, getgid());
        archive_entry_set_pathname(entry, (root / name).c_str());
        check(archive_write_header(writer.get(), entry), writer.get(), "could not write " + name.string());
        if (type == AE_IFREG) {
            const void* block = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                // Each data block carries its own offset, so gaps in a sparse entry are written
                // where they belong.
                const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF) {
                    break;
                }
                check(read, reader.get(), "damaged entry " + name.string());
                check(static_cast<int>(archive_write_data_block(writer.get(), block, size, offset)),
                      writer.get(), "could not write " + name.string());
            }
        }
        check(archive_write_finish_entry(writer.get()), writer.get(), "could not finish " + name.string());
    }
    // Closing the writer applies libarchive's deferred folder times and permissions, which is why
    // folder permissions are set again after it.
    check(archive_write_close(writer.get()), writer.get(), "could not finish unpacking");
    makeFoldersPrivate(root);
}

} // namespace platform::net
