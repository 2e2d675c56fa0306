/*
 * Registers a URL scheme in two steps. It writes the app's desktop entry, listing the scheme's
 * mime type, into the data home. Then it edits the text of mimeapps.list so that entry becomes the
 * default opener. The text edit is a pure function over the file's contents, and registration
 * writes the file only when that edit changed something.
 */
#include "Platform/Runtime/UrlScheme.hpp"

#include "Foundation/AtomicFile.hpp"

#include <sstream>
#include <system_error>
#include <vector>

namespace platform::runtime {

namespace {

constexpr std::string_view defaultsGroup = "[Default Applications]";

// Strips spaces and tabs at the front, and also carriage returns at the end; an all-blank line
// becomes empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Creates the parent folders first; false when that fails or the atomic write fails.
bool writeInto(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return !error && base::writeFileAtomically(file, text);
}

} // namespace

// Finds the first [Default Applications] group and looks in every such group for the mime type. A
// line for it returns the input unchanged, byte for byte. The check after starts_with requires '='
// after the name, so "x-scheme-handler/foobar=" does not count as a match for
// "x-scheme-handler/foo".
std::string withDefaultApplication(const std::string& mimeApps, const std::string& mimeType,
                                   const std::string& desktopFile) {
    std::vector<std::string> lines;
    std::istringstream in(mimeApps);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const std::string entry = mimeType + "=" + desktopFile + ";";
    bool inDefaults = false;
    std::optional<std::size_t> header;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.starts_with('[')) {
            inDefaults = line == defaultsGroup;
            if (inDefaults && !header) {
                header = i;
            }
        } else if (inDefaults && line.starts_with(mimeType) &&
                   trimmed(line.substr(mimeType.size())).starts_with('=')) {
            return mimeApps; // the user's choice stands
        }
    }
    if (header) {
        // The entry goes right after the first matching header; with no such group, one is
        // appended after a blank separator line.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*header) + 1, entry);
    } else {
        if (!lines.empty() && !trimmed(lines.back()).empty()) {
            lines.emplace_back();
        }
        lines.emplace_back(defaultsGroup);
        lines.push_back(entry);
    }
    // Every line, the last included, gets "\n", so the result always ends with a newline; carriage
    // returns inside lines are kept.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

bool registerUrlScheme(const XdgPaths& paths, const std::string& bundleIdentifier, DesktopEntry entry,
                       const std::string& scheme) {
    const auto name = plainFileName(bundleIdentifier + ".desktop");
    const std::string mimeType = "x-scheme-handler/" + scheme;
    entry.mimeTypes = {mimeType};
    const auto text = entry.text();
    if (!name || !text || !writeInto(paths.dataHome() / "applications" / *name, *text)) {
        return false;
    }
    const auto mimeApps = paths.configHome() / "mimeapps.list";
    std::error_code error;
    const bool exists = std::filesystem::exists(mimeApps, error);
    const auto read = base::readWholeFile(mimeApps);
    // A missing list reads as empty, but a list that exists and could not be read, or whose
    // existence could not be checked, stops the edit.
    if (error || (exists && !read)) {
        return false; // never replace a list that could not be read
    }
    const std::string before = read.value_or("");
    const std::string after = withDefaultApplication(before, mimeType, name->string());
    // The file is not written when nothing changed.
    return after == before || writeInto(mimeApps, after);
}

} // namespace platform::runtime
