#pragma once

#include "Platform/Runtime/InfoPlist.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::runtime {

// An application bundle: Name.app/Contents/{Info.plist, MacOS/<executable>, Resources/}.
class Bundle {
public:
    // A folder opens as a bundle; its Info.plist may be missing (then every value is absent).
    static std::optional<Bundle> open(const std::filesystem::path& path);
    // The bundle around an executable at Name.app/Contents/MacOS/<exe>; otherwise the
    // executable's own folder, as for a bare tool.
    static Bundle forExecutable(const std::filesystem::path& executable);
    // The bundle of the running process.
    static Bundle main();

    const std::filesystem::path& path() const { return path_; }
    const InfoPlist& info() const { return info_; }
    std::optional<std::string> identifier() const { return info_.string("CFBundleIdentifier"); }
    // Contents/MacOS/<CFBundleExecutable>, when that names one file.
    std::optional<std::filesystem::path> executablePath() const;

private:
    Bundle(std::filesystem::path path, InfoPlist info) : path_(std::move(path)), info_(std::move(info)) {}

    std::filesystem::path path_;
    InfoPlist info_;
};

} // namespace platform::runtime
