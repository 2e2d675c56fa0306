/*
 * The command-line entry point for the emulated Mac. It sends the first argument to the notify,
 * screen or pasteboard handler when that handler claims it, and otherwise to the general host
 * command. The help words print the combined usage and the state file path. Notify and screen also
 * get a runtime folder named after the bundle identifier. The state is reached only through a
 * source that opens the shared host when it is called.
 */
#include "Platform/Host/HostCommand.hpp"
#include "Platform/Host/NotifyCommand.hpp"
#include "Platform/Host/PasteboardCommand.hpp"
#include "Platform/Runtime/XdgPaths.hpp"
#include "Platform/Screen/ScreenCommand.hpp"

#include <iostream>

namespace {

// The app's bundle identifier (Info.plist): its private runtime folder carries this name.
constexpr const char* appBundleIdentifier = "app.ostrel.corvelane";

} // namespace

int main(int argc, char** argv) {
    using namespace platform;
    // Drops the program name; an empty list skips every check below and reaches runHostCommand.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string usage = "Usage: corvelane-host <command>\n" + std::string(host::hostCommandUsage()) +
                              std::string(screen::screenCommandUsage()) +
                              std::string(host::notifyCommandUsage()) +
                              std::string(host::pasteboardCommandUsage());

    // Help applies only as the sole argument; "help x" goes on to the handlers.
    if (arguments.size() == 1 &&
        (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help")) {
        std::cout
            << usage << "\nThe emulated Mac's state is kept in " << host::Host::processStateFile().string()
            << "\n(made when a command first needs it). To use another file, set CORVELANE_HOST_STATE to its "
               "path.\n";
        return 0;
    }
    // Notify is checked before the state source exists and is given none, so notify commands never
    // open the state file.
    if (!arguments.empty() && host::isNotifyCommand(arguments[0])) {
        return host::runNotifyCommand(
            arguments, runtime::XdgPaths::fromProcess().runtimeDir() / appBundleIdentifier, std::cerr, usage);
    }
    // Opened only by a command that needs the state.
    const host::HostSource source = [] { return host::Host::shared(); };
    if (!arguments.empty() && screen::isScreenCommand(arguments[0])) {
        return screen::runScreenCommand(source, arguments,
                                        runtime::XdgPaths::fromProcess().runtimeDir() / appBundleIdentifier,
                                        std::cout, std::cerr, usage);
    }
    if (!arguments.empty() && host::isPasteboardCommand(arguments[0])) {
        return host::runPasteboardCommand(source, arguments, std::cin, std::cout, std::cerr, usage);
    }
    // Anything no earlier handler claimed ends here, including an empty argument list.
    return host::runHostCommand(source, arguments, std::cout, std::cerr, usage);
}
