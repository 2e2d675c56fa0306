/*
 * Validates corvelane-host command arguments and maps a command's outcome to its exit status. Each
 * check throws UsageError, which runReportingErrors turns into status 2 with the usage text;
 * NotFound becomes status 1, and any other exception passes through.
 */
#include "Platform/Host/CommandArguments.hpp"

#include "Platform/Runtime/Utf8.hpp"

namespace platform::host {

// Only these four exact lowercase words are accepted; "On" or "1" throws.
bool onOff(const std::string& text, const std::string& what) {
    if (text == "on" || text == "true") {
        return true;
    }
    if (text == "off" || text == "false") {
        return false;
    }
    throw UsageError(what + ": expected on or off, got \"" + text + "\"");
}

// The message names the first surplus argument: with max 3 and five arguments, a[3].
void expectCount(const std::vector<std::string>& a, std::size_t min, std::size_t max) {
    if (a.size() < min) {
        throw UsageError(a[0] + ": too few arguments");
    }
    if (a.size() > max) {
        throw UsageError(a[0] + ": unexpected argument \"" + a[max] + "\"");
    }
}

// The index is reported counting from 1, and the shown text is repaired so the message itself is
// valid UTF-8.
void expectUtf8(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!runtime::isValidUtf8(arguments[i])) {
            throw UsageError("argument " + std::to_string(i + 1) + " is not valid UTF-8: \"" +
                             runtime::repairUtf8(arguments[i]) + "\"");
        }
    }
}

// A command returning no host counts as success; otherwise its save result is checked after it
// returns.
int runReportingErrors(std::ostream& err, std::string_view usage,
                       const std::function<std::shared_ptr<Host>()>& command) {
    try {
        const std::shared_ptr<Host> host = command();
        if (host && !host->lastSaveSucceeded()) {
            err << "corvelane-host: couldn't save the state";
            if (host->file()) {
                err << " to " << host->file()->string();
            }
            err << "\n";
            return 1;
        }
        return 0;
    } catch (const UsageError& error) {
        err << "corvelane-host: " << error.what() << "\n" << usage;
        return 2;
    } catch (const NotFound& error) {
        err << "corvelane-host: " << error.what() << "\n";
        return 1;
    }
}

} // namespace platform::host
