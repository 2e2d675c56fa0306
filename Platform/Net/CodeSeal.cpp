/*
 * Builds, stores and checks a text manifest of a bundle folder. manifest walks the tree without
 * following links. It describes each regular file by its owner-execute flag and the SHA-256 of its
 * content, and each link by the SHA-256 of its target text. It sorts the lines by relative path
 * under a fixed header and skips the seal file, so the seal never describes itself. write stores
 * that text at the seal path, and verify rebuilds it and compares it byte for byte with what is
 * stored, so an added, removed or changed entry makes the texts differ.
 */
#include "Platform/Net/CodeSeal.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Platform/Net/Crypto.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace platform::net::CodeSeal {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view header = "corvelane-seal 1\n";

struct Line {
    std::string path;
    std::string text;
};

// A link is hashed by its target text and never followed, so it is sealed as what it points to
// without reading the target.
std::string describeLink(const fs::path& path, const std::string& relative) {
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) {
        throw SealError("cannot read link " + relative);
    }
    const std::string text = target.string();
    const auto digest = sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return "l - " + hexString(digest) + " " + relative + "\n";
}

std::string describeFile(const fs::path& path, const std::string& relative, fs::perms perms) {
    const auto digest = sha256OfFile(path);
    if (!digest) {
        throw SealError("cannot read " + relative);
    }
    // Only the owner execute bit is recorded; other permission changes leave the manifest
    // unchanged.
    const bool executable = (perms & fs::perms::owner_exec) != fs::perms::none;
    return std::string("f ") + (executable ? "x " : "- ") + hexString(*digest) + " " + relative + "\n";
}

} // namespace

const fs::path& relativePath() {
    static const fs::path path = fs::path("Contents") / "CodeSeal";
    return path;
}

std::string manifest(const fs::path& bundle) {
    std::error_code error;
    // symlink_status makes a link to a folder fail this check instead of being walked as the
    // bundle.
    if (!fs::is_directory(fs::symlink_status(bundle, error))) {
        throw SealError("not a bundle folder: " + bundle.string());
    }
    std::vector<Line> lines;
    // An error from construction or from increment ends the loop and is reported after it.
    for (auto it = fs::recursive_directory_iterator(bundle, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path relativeFsPath = it->path().lexically_relative(bundle);
        if (relativeFsPath == relativePath()) {
            continue;
        }
        const std::string relative = relativeFsPath.generic_string();
        // Each entry is exactly one line, so a line break inside a name would make lines
        // impossible to tell apart.
        if (relative.find('\n') != std::string::npos) {
            throw SealError("a name holds a line break");
        }
        const auto status = it->symlink_status(error);
        if (error) {
            break;
        }
        switch (status.type()) {
        // Folders get no line, so an empty folder leaves no trace in the manifest.
        case fs::file_type::directory:
            break;
        case fs::file_type::symlink:
            lines.push_back({relative, describeLink(it->path(), relative)});
            break;
        case fs::file_type::regular:
            lines.push_back({relative, describeFile(it->path(), relative, status.permissions())});
            break;
        default:
            throw SealError("cannot seal special file " + relative);
        }
    }
    if (error) {
        throw SealError("cannot list " + bundle.string() + ": " + error.message());
    }
    // Sorting by path makes the text independent of listing order, so an unchanged tree gives the
    // same manifest.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.path < b.path; });
    std::string text(header);
    for (const auto& line : lines) {
        text += line.text;
    }
    return text;
}

void write(const fs::path& bundle) {
    const std::string text = manifest(bundle);
    const fs::path target = bundle / relativePath();
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (!base::writeFileAtomically(target, text)) {
        throw SealError("cannot write " + target.string());
    }
}

bool verify(const fs::path& bundle) noexcept {
    try {
        const fs::path stored = bundle / relativePath();
        // The stored seal must itself be a regular file, not a link.
        if (!fs::is_regular_file(fs::symlink_status(stored))) {
            return false;
        }
        std::ifstream in(stored, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            return false;
        }
        // Any exception thrown by manifest lands in the catch below and yields false.
        return text.str() == manifest(bundle);
    } catch (...) {
        return false;
    }
}

} // namespace platform::net::CodeSeal
