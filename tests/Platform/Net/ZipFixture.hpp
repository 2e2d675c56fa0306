/*
 * Writes zip archives into memory with libarchive from a list of entries that may be files,
 * folders or symlinks with any name and permission bits, and builds such a list from a real folder
 * tree. makeZip takes the entries in order, writing a header for each and data only for files with
 * content. entriesOf walks a tree on disk so a test can zip a real layout.
 */
#pragma once

// Builds zip archives in memory, including the hostile entries no honest tool would write.

#include "Platform/Net/Base64.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// One archive member; for folders `content` is not used.
struct ZipEntry {
    enum class Kind { file, folder, link };
    std::string name;
    std::string content; // file bytes, or the link's target
    Kind kind = Kind::file;
    int mode = 0644;

    // The factories fix the kind and default the mode: 0644 for files, 0755 for folders, 0777 for
    // links.
    static ZipEntry file(std::string name, std::string content, int mode = 0644) {
        return {std::move(name), std::move(content), Kind::file, mode};
    }
    static ZipEntry folder(std::string name) { return {std::move(name), {}, Kind::folder, 0755}; }
    static ZipEntry link(std::string name, std::string target) {
        return {std::move(name), std::move(target), Kind::link, 0777};
    }
};

inline platform::net::Bytes makeZip(const std::vector<ZipEntry>& entries) {
    // The archive is written into a fixed buffer of 1 << 22 = 4 194 304 bytes; `used` receives how
    // many of them the writer has filled.
    std::vector<unsigned char> buffer(1 << 22);
    std::size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    if (archive_write_open_memory(writer, buffer.data(), buffer.size(), &used) != ARCHIVE_OK) {
        throw std::runtime_error("zip writer");
    }
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        switch (e.kind) {
        case ZipEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // A file's size goes into its header before the header is written, so the data that
            // follows must be exactly that long.
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
            break;
        case ZipEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipEntry::Kind::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.content.c_str());
            break;
        }
        archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
        archive_write_header(writer, entry);
        // An empty file has a zero-size header and nothing to write after it.
        if (e.kind == ZipEntry::Kind::file && !e.content.empty()) {
            archive_write_data(writer, e.content.data(), e.content.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the zip's trailing directory, so `used` holds its final count only after this
    // call.
    archive_write_close(writer);
    archive_write_free(writer);
    // Only the first `used` bytes of the buffer form the archive.
    return platform::net::Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
}

} // namespace testing_support

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

// Entries for every folder, file and link below `folder`, named `prefix` + relative path.
inline std::vector<ZipEntry> entriesOf(const std::filesystem::path& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    // The list opens with the top folder itself: with prefix "App", a file at folder/a/b.txt
    // becomes "App/a/b.txt" below an "App/" entry.
    std::vector<ZipEntry> entries{ZipEntry::folder(prefix + "/")};
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = prefix + "/" + it->path().lexically_relative(folder).generic_string();
        // symlink_status looks at a link itself, so it is recorded as a link with its target
        // rather than as what it points to.
        const auto status = it->symlink_status();
        if (fs::is_symlink(status)) {
            entries.push_back(ZipEntry::link(name, fs::read_symlink(it->path()).string()));
        } else if (fs::is_directory(status)) {
            // The trailing slash is what marks a folder entry by name.
            entries.push_back(ZipEntry::folder(name + "/"));
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            entries.push_back(
                ZipEntry::file(name, content.str(), static_cast<int>(status.permissions()) & 0777));
        }
    }
    return entries;
}

} // namespace testing_support
