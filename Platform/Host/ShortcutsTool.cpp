/*
 * Implements the `shortcuts` tool over the shortcuts kept in the host's state. `list` prints each
 * name, and `run` parses its option pairs and looks up the shortcut. A run passes on a non-zero
 * exit status without changing anything. Otherwise it applies any Do Not Disturb setting in one
 * host.change, capturing the previous state, and writes the output to standard output or
 * atomically to the given file.
 */
#include "Platform/Host/ShortcutsTool.hpp"

#include "Foundation/AtomicFile.hpp"

#include <optional>

namespace platform::host {

namespace {

int usage(std::ostream& err) {
    err << "Usage: shortcuts list\n"
           "       shortcuts run <name> [--output-path <file>] [--output-type <type>]\n";
    // Every malformed command line exits with 64.
    return 64;
}

int run(Host& host, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 2) {
        return usage(err);
    }
    const std::string& name = arguments[1];
    std::optional<std::string> outputPath;
    // Options come in pairs from index 2, so a trailing option has no value. The value after
    // --output-type is stepped over and not used.
    for (std::size_t i = 2; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) {
            err << "Error: " << arguments[i] << " needs a value\n";
            return 64;
        }
        if (arguments[i] == "--output-path") {
            outputPath = arguments[i + 1];
        } else if (arguments[i] != "--output-type") {
            err << "Error: unknown option " << arguments[i] << "\n";
            return 64;
        }
    }
    const Shortcut* found = host.state().shortcut(name);
    if (found == nullptr) {
        err << "Error: The shortcut \xE2\x80\x9C" << name << "\xE2\x80\x9D couldn\xE2\x80\x99t be found.\n";
        return 1;
    }
    // Copied before host.change, so nothing after the change reads through a pointer into the
    // state it alters.
    const Shortcut shortcut = *found;
    if (shortcut.exitStatus != 0) {
        err << "Error: The shortcut failed.\n";
        // A failing shortcut's own status becomes the exit status, and no state is changed.
        return shortcut.exitStatus;
    }
    bool before = false;
    host.change([&](HostState& state) {
        // Captured inside the same change that may overwrite it, so it is the value from just
        // before the shortcut ran.
        before = state.doNotDisturb;
        if (shortcut.setsDoNotDisturb) {
            state.doNotDisturb = *shortcut.setsDoNotDisturb;
        }
    });
    std::optional<std::string> output;
    switch (shortcut.output) {
    case ShortcutOutput::nothing:
        break;
    case ShortcutOutput::previousFocus:
        // If Do Not Disturb was on before the run, the output is doNotDisturbFocusName; otherwise
        // it is "None".
        output = before ? std::string(doNotDisturbFocusName) : std::string("None");
        break;
    case ShortcutOutput::text:
        output = shortcut.text;
        break;
    }
    if (!output) {
        return 0;
    }
    if (!outputPath) {
        // Standard output gets a trailing newline; the file written below gets the output without
        // one.
        out << *output << "\n";
        return 0;
    }
    if (!base::writeFileAtomically(*outputPath, *output)) {
        err << "Error: couldn't write " << *outputPath << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int runShortcutsTool(Host& host, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    if (arguments.empty()) {
        return usage(err);
    }
    // `list` takes no further arguments.
    if (arguments[0] == "list") {
        if (arguments.size() != 1) {
            return usage(err);
        }
        for (const auto& shortcut : host.state().shortcuts) {
            out << shortcut.name << "\n";
        }
        return 0;
    }
    if (arguments[0] == "run") {
        return run(host, arguments, out, err);
    }
    return usage(err);
}

} // namespace platform::host
