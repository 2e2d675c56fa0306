/*
 * Talks to the external shortcuts tool. It lists installed shortcut names, with a one-minute cache
 * kept in the MacContext. It runs one shortcut with its output sent to a temporary file, and
 * parses that output into a Focus on/off value. Calls that would reach the tool return empty or
 * refuse in a test run. toolPath takes the tool from the environment or from beside the running
 * executable.
 */
#include "Corvelane/RealSystem/FocusShortcuts.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Launch/Shell.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Runtime/Utf8.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace corvelane::FocusShortcuts {

namespace {

// Cuts the given characters from both ends; empty text, or text made only of them, gives an empty
// view. Example: "  Work\t" with " \t" gives "Work".
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Unicode white space and line breaks, as UTF-8: a shortcut's text may end in any of them.
// clang-format off
constexpr std::array<std::string_view, 25> unicodeBlanks{
    " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
// clang-format on

std::string_view trimmedUnicode(std::string_view text) {
    // Passes repeat until one strips nothing, since removing one blank can expose another of a
    // different kind at either end.
    for (bool stripped = true; stripped && !text.empty();) {
        stripped = false;
        for (const auto blank : unicodeBlanks) {
            // A multi-byte blank is matched only as its whole byte sequence, so part of one is
            // never cut.
            if (text.substr(0, blank.size()) == blank) {
                text.remove_prefix(blank.size());
                stripped = true;
            }
            if (text.size() >= blank.size() && text.substr(text.size() - blank.size()) == blank) {
                text.remove_suffix(blank.size());
                stripped = true;
            }
        }
    }
    return text;
}

} // namespace

std::string toolPath() {
    const auto& environment = Harness::env();
    // An empty value counts as unset, so the default location is used.
    if (const auto found = environment.find("CORVELANE_SHORTCUTS_TOOL");
        found != environment.end() && !found->second.empty()) {
        return found->second;
    }
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the executable's path cannot be read, the tool is looked for in /usr/bin instead.
    return (error ? std::filesystem::path("/usr/bin") : self.parent_path()) / "corvelane-shortcuts";
}

std::set<std::string> installed(MacContext& mac, bool refresh) {
    if (Harness::isTestRun()) {
        return {};
    }
    auto& listing = mac.shortcutListing;
    // The cached list is reused only while younger than sixty seconds by the context's clock;
    // refresh always reads again.
    if (!refresh && listing && secondsBetween(listing->readAt, mac.now()) < 60) {
        return listing->names;
    }
    // The exit status does not matter: a failed or timed-out run has empty output.
    const auto result = Shell::run(toolPath(), {"list"}, 10);
    std::set<std::string> names;
    std::string_view output = result.output;
    while (!output.empty()) {
        const auto end = output.find('\n');
        const auto line = output.substr(0, end);
        // The last line may lack a newline and is still taken; the loop ends once nothing is left.
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        // Names are trimmed of spaces and tabs only, and duplicate names collapse into one entry
        // of the set.
        names.emplace(trimmed(line, " \t"));
    }
    // Aged from when the list was read: a slow listing must not expire early.
    listing = ShortcutListing{mac.now(), names};
    return names;
}

std::optional<JournalValue> run(const std::string& name) {
    if (Harness::isTestRun()) {
        throw StageError::refusedInTestRun();
    }
    const auto outputFile =
        std::filesystem::temp_directory_path() / ("corvelane-focus-" + Uuid().text() + ".txt");
    const auto result = Shell::run(
        toolPath(), {"run", name, "--output-path", outputFile.string(), "--output-type", "public.plain-text"},
        20);
    std::optional<std::string> text;
    if (result.status == 0) {
        text = readWholeFile(outputFile);
        // Output that is not valid UTF-8 counts as no report, so run returns absent rather than a
        // parsed value.
        if (text && !platform::runtime::isValidUtf8(*text)) {
            text.reset(); // not text: nothing was reported
        }
    }
    std::error_code ignored;
    // The file is removed before a failure is thrown, so a failed run leaves no file behind
    // either.
    std::filesystem::remove(outputFile, ignored);
    if (result.status != 0) {
        throw StageError::failed("The shortcut \xE2\x80\x9C" + name + "\xE2\x80\x9D didn't run");
    }
    return text ? parse(*text) : std::nullopt;
}

std::optional<JournalValue> parse(std::string_view text) {
    const auto core = trimmedUnicode(text);
    if (core.empty()) {
        return std::nullopt;
    }
    std::string lowered(core);
    // Lowering goes byte by byte, so "OFF" and "Off" both match "off", while multi-byte characters
    // are compared as they stand.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 5> noFocus{"none", "off", "no", "false", "0"};
    // Any non-blank text outside the list means a Focus is on: "Work" gives true, while " Off\n"
    // gives false.
    return JournalValue::boolean(std::find(noFocus.begin(), noFocus.end(), lowered) == noFocus.end());
}

} // namespace corvelane::FocusShortcuts
