/*
 * Handles `pbcopy` and `pbpaste`. pbpaste only reads the host's pasteboard and returns no host.
 * pbcopy reads all of `in`, refuses a read failure or non-UTF-8 bytes, and only then opens the
 * host, clears the pasteboard, sets the text, and hands the opened host back to
 * runReportingErrors.
 */
#include "Platform/Host/PasteboardCommand.hpp"

#include "Platform/Host/CommandArguments.hpp"
#include "Platform/Host/Pasteboard.hpp"
#include "Platform/Runtime/Utf8.hpp"

#include <iterator>

namespace platform::host {

bool isPasteboardCommand(std::string_view command) {
    return command == "pbcopy" || command == "pbpaste";
}

std::string_view pasteboardCommandUsage() {
    return "  pbcopy                                 put the standard input on the pasteboard\n"
           "  pbpaste                                print the pasteboard's text\n";
}

int runPasteboardCommand(const HostSource& source, const std::vector<std::string>& arguments,
                         std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage) {
    return runReportingErrors(err, usage, [&]() -> std::shared_ptr<Host> {
        // Only the command word itself is allowed; `pbcopy extra` is a usage error.
        expectCount(arguments, 1, 1);
        if (arguments[0] == "pbpaste") {
            // value_or("") prints nothing, without a newline, when the pasteboard holds no string.
            out << Pasteboard(*source()).string().value_or("");
            return nullptr;
        }
        // Reads to end of input, byte for byte.
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // bad() is set only by a read error; reaching end of input sets eof/fail, which is not
        // refused here.
        if (in.bad()) {
            throw NotFound("pbcopy: couldn't read the standard input");
        }
        // The state keeps text as UTF-8: anything else could never be saved.
        if (!runtime::isValidUtf8(text)) {
            throw UsageError("pbcopy: the standard input is not UTF-8 text");
        }
        // The host is opened only after the input has passed both checks, so a refused input never
        // touches the pasteboard.
        const auto opened = source();
        Pasteboard pasteboard(*opened);
        // Clearing first bumps the change count, which setString alone would not.
        pasteboard.clearContents();
        pasteboard.setString(text);
        return opened;
    });
}

} // namespace platform::host
