#include "Platform/Runtime/DesktopEntry.hpp"

#include "Platform/Runtime/Utf8.hpp"

namespace platform::runtime {

namespace {

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// One argument of the Exec key: quoted, with the characters the quoting reserves escaped, then
// escaped again as a string value, and "%" doubled so it is no field code.
std::string execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '%') {
            value += "%%";
        } else {
            value += c;
        }
    }
    return value;
}

// A string value: backslashes escaped, and no line breaks (the names are our own single-line texts).
std::string stringValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (c == '\\') {
            value += "\\\\";
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            value += c;
        }
    }
    return value;
}

} // namespace

std::optional<std::string> DesktopEntry::text() const {
    const std::string path = executable.string();
    if (!executable.is_absolute() || !isValidUtf8(path) || hasControlCharacter(path)) {
        return std::nullopt;
    }
    std::string exec = execArgument(path);
    if (!fieldCode.empty()) {
        exec += " " + fieldCode;
    }
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + stringValue(name) +
                       "\nExec=" + exec + "\nTerminal=false\n";
    if (!mimeTypes.empty()) {
        text += "MimeType=";
        for (const std::string& type : mimeTypes) {
            text += stringValue(type) + ";";
        }
        text += "\n";
    }
    return text;
}

std::optional<std::filesystem::path> plainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || hasControlCharacter(name)) {
        return std::nullopt;
    }
    return std::filesystem::path(std::string(name));
}

} // namespace platform::runtime
