// Staging, validation and the in-place check of the updater.

#include "OstrelKit/Updater/UpdateError.hpp"
#include "OstrelKit/Updater/Updater.hpp"
#include "Platform/Net/ArchiveUnpacker.hpp"
#include "Platform/Net/CodeSeal.hpp"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace ostrel {

namespace fs = std::filesystem;

namespace {

// The quarantine mark a download may carry; user attributes need the "user." namespace here.
constexpr const char* quarantineAttribute = "user.com.apple.quarantine";
// Folder name used under the caches folder when the bundle has no identifier, or one that cannot
// name a single folder.
constexpr const char* unidentifiedFolder = "OstrelKit";

// A text that can name exactly one folder: not empty, not "." or "..", no separator and no
// control character (NUL included).
bool namesOneFolder(const std::string& text) {
    if (text.empty() || text == "." || text == "..") {
        return false;
    }
    for (const char c : text) {
        // Rejects bytes 0x00 to 0x1F, 0x7F and the separator: 2.0 passes, while ../x and a/b fail.
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// Builds otherPrefix, then the system's message for the error code, then a full stop.
UpdateError fileSystemError(const std::error_code& error) {
    return UpdateError(UpdateMessages::otherPrefix + error.message() + ".");
}

// create_directories also succeeds when the folder already exists; either way the mode is then set
// to owner-only 0700.
void makePrivateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw fileSystemError(error);
    }
    ::chmod(folder.c_str(), 0700);
}

// Clears the mark on the bundle and on every entry beneath it; lremovexattr acts on a symlink
// itself rather than its target. The walk stops at the first iteration error.
void removeQuarantine(const fs::path& bundle) {
    ::lremovexattr(bundle.c_str(), quarantineAttribute);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(bundle, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        ::lremovexattr(it->path().c_str(), quarantineAttribute);
    }
}

} // namespace

fs::path Updater::stagingRoot() const {
    const auto identifier = bundle_.identifier();
    // E.g. identifier x.y.App gives cacheHome/x.y.App/OstrelUpdate.
    const std::string folder = identifier && namesOneFolder(*identifier) ? *identifier : unidentifiedFolder;
    return environment_.cacheHome / folder / "OstrelUpdate";
}

fs::path Updater::stage(const platform::net::Bytes& zip, const std::string& version,
                        const fs::path& stagingRoot) {
    std::error_code error;
    // Any earlier staging is removed first, even if the version check below then fails, so at most
    // one staged version is left.
    fs::remove_all(stagingRoot, error);
    // The version becomes a folder name, so it must neither climb out of the staging root nor
    // split into subfolders.
    if (!namesOneFolder(version)) {
        throw UpdateError(UpdateMessages::wrongApp);
    }
    // The per-app parent is made private as well as the root itself.
    makePrivateFolder(stagingRoot.parent_path());
    makePrivateFolder(stagingRoot);
    const fs::path unpacked = stagingRoot / version;
    makePrivateFolder(unpacked);
    // Unpacked straight from the bytes whose signature was checked; no copy on disk in between.
    try {
        platform::net::unpackZip(zip, unpacked);
    } catch (const platform::net::UnpackError&) {
        throw UpdateError(UpdateMessages::unpackFailed);
    }
    std::optional<fs::path> staged;
    // Takes the first .app entry the directory listing yields; directory_iterator does not sort
    // its entries.
    for (auto it = fs::directory_iterator(unpacked, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().extension() == ".app") {
            staged = it->path();
            break;
        }
    }
    if (error) {
        throw fileSystemError(error);
    }
    if (!staged) {
        throw UpdateError(UpdateMessages::noApp);
    }
    removeQuarantine(*staged);
    return *staged;
}

void Updater::validate(const fs::path& staged, const std::string& expectedVersion,
                       const std::optional<std::string>& identifier) {
    std::error_code error;
    // symlink_status makes a link named like a bundle fail this test instead of being followed.
    const auto bundle = fs::is_directory(fs::symlink_status(staged, error))
                            ? platform::runtime::Bundle::open(staged)
                            : std::nullopt;
    // Optional identifiers compare as values, so a staged bundle without one matches only when
    // this app also has none. The version must match the expected text exactly.
    if (!bundle || bundle->identifier() != identifier ||
        bundle->info().string("CFBundleShortVersionString") != expectedVersion) {
        throw UpdateError(UpdateMessages::wrongApp);
    }
    if (!platform::net::CodeSeal::verify(staged)) {
        throw UpdateError(UpdateMessages::damagedSeal);
    }
}

bool Updater::canInstallInPlace(const fs::path& bundle) {
    const std::string text = bundle.string();
    // rfind at position 0 tests for the /Volumes/ prefix; /AppTranslocation/ anywhere in the path
    // also rules out installing.
    if (text.rfind("/Volumes/", 0) == 0 || text.find("/AppTranslocation/") != std::string::npos) {
        return false;
    }
    // Both the bundle and its parent folder must be writable by this process.
    return ::access(bundle.parent_path().c_str(), W_OK) == 0 && ::access(bundle.c_str(), W_OK) == 0;
}

bool Updater::canInstallInPlace() const {
    return canInstallInPlace(bundle_.path());
}

} // namespace ostrel
