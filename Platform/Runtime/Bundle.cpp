/*
 * Locates application bundle folders and loads their Info.plist. open normalises a folder path and
 * loads Contents/Info.plist from it. forExecutable climbs three levels from an executable to find
 * Name.app and otherwise falls back to the executable's folder with an empty plist. main starts
 * from the process's own executable, read through /proc/self/exe.
 */
#include "Platform/Runtime/Bundle.hpp"

namespace platform::runtime {

namespace fs = std::filesystem;

std::optional<Bundle> Bundle::open(const fs::path& path) {
    std::error_code error;
    if (path.empty() || !fs::is_directory(path, error)) {
        return std::nullopt;
    }
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    // A trailing slash leaves an empty filename after normalising, as in ".../App.app/";
    // parent_path drops it.
    const fs::path clean = absolute.has_filename() ? absolute : absolute.parent_path();
    return Bundle(clean, InfoPlist::load(clean / "Contents" / "Info.plist"));
}

Bundle Bundle::forExecutable(const fs::path& executable) {
    std::error_code error;
    const fs::path exe = fs::absolute(executable, error).lexically_normal();
    const fs::path macos = exe.parent_path();
    const fs::path contents = macos.parent_path();
    const fs::path app = contents.parent_path();
    if (macos.filename() == "MacOS" && contents.filename() == "Contents" && app.extension() == ".app") {
        if (auto bundle = open(app)) {
            return *bundle;
        }
    }
    return Bundle(macos, InfoPlist{});
}

Bundle Bundle::main() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, a made-up name in the current folder makes forExecutable fall
    // back to that folder.
    return forExecutable(error ? fs::current_path(error) / "unknown" : exe);
}

std::optional<fs::path> Bundle::executablePath() const {
    const auto name = info_.string("CFBundleExecutable");
    // Refusing these names keeps the result a single entry directly inside Contents/MacOS, never a
    // path that climbs out of it.
    if (!name || name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos) {
        return std::nullopt;
    }
    return path_ / "Contents" / "MacOS" / *name;
}

} // namespace platform::runtime
