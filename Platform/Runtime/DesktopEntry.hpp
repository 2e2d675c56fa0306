#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime {

// A desktop entry (the freedesktop.org format) that starts an application: what the login item and
// the link handler of the app register with the desktop.
struct DesktopEntry {
    std::string name;
    std::filesystem::path executable;
    // Appended to the command line as it is: a field code such as "%u", or nothing.
    std::string fieldCode;
    std::vector<std::string> mimeTypes;

    // The file's text; absent when the executable's path cannot be written into a command line
    // safely (not absolute, invalid UTF-8 or a control character).
    std::optional<std::string> text() const;
};

// `name` as one file name of a folder: a plain path component, else absent.
std::optional<std::filesystem::path> plainFileName(std::string_view name);

} // namespace platform::runtime
