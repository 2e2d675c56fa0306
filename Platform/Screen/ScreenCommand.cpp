/*
 * Runs the command-line screen commands. Most are first sent as a request to the running app, and
 * only when no app runs do they act without it: on the host state, or through a window server of
 * this process's own that has no windows. Arguments are parsed and checked before any request;
 * click-count and modifier options are taken out of the list before the positional numbers are
 * read. The pointer check, the displays commands and the Accessibility switch read or change the
 * host state directly.
 */
#include "Platform/Screen/ScreenCommand.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/UniqueFd.hpp"
#include "Platform/Host/CommandArguments.hpp"
#include "Platform/Runtime/IpcClient.hpp"
#include "Platform/Screen/Appearance.hpp"
#include "Platform/Screen/KeyCombo.hpp"
#include "Platform/Screen/ScreenRemote.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/KeyEvent.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unistd.h>

namespace platform::screen {

namespace {

using host::NotFound;
using host::UsageError;

constexpr std::string_view usageText =
    "  screenshot <png file>                  the main display as screen capture sees it\n"
    "  elements                               the running app's windows and menu-bar items as assistive\n"
    "                                         software reads them\n"
    "  pointer <x> <y>                        move the pointer (points, from the main display's top left)\n"
    "  click [<modifiers>] [--count <n>] <x> <y>\n"
    "                                         click there, holding --option, --command, --shift,\n"
    "                                         --control as given (⌥-click: click --option x y);\n"
    "                                         --count 2 double-clicks (in a text field: selects a\n"
    "                                         word), --count 3 triple-clicks (selects all its text)\n"
    "  rightclick [<modifiers>] [--count <n>] <x> <y>\n"
    "                                         click there with the right button\n"
    "  drag [<modifiers>] <x1> <y1> <x2> <y2>  press at x1 y1, move to x2 y2 and release there:\n"
    "                                         a window moves by its title bar (one that moves by\n"
    "                                         its background, such as the update window, from\n"
    "                                         wherever no control is), and a status item moves\n"
    "                                         among the others with --command (⌘-drag)\n"
    "  scroll <x> <y> <dy>                    turn the wheel there by dy points (positive: down)\n"
    "  key <combo>                            press keys, e.g. cmd+shift+a, ctrl+opt+f5, escape\n"
    "  screens add [<width> <height>]         plug in a display to the right; prints its id\n"
    "  screens remove <display id>\n"
    "  trust on|off                           this app's Accessibility grant\n";

// What the running app answered; absent when no app runs.
std::optional<std::string> askApp(const std::optional<std::filesystem::path>& folder,
                                  const runtime::IpcMessage& message) {
    // No app folder means no app to ask, so the caller acts without it.
    if (!folder) {
        return std::nullopt;
    }
    const auto reply = runtime::requestIpcReply(*folder, message);
    switch (reply.delivery) {
    case runtime::IpcDelivery::taken:
        // A reply starting with "error " is the app's own failure, reported with the prefix cut
        // off; any other reply means the app handled the request.
        if (reply.answer->rfind("error ", 0) == 0) {
            throw NotFound(reply.answer->substr(6));
        }
        return reply.answer;
    case runtime::IpcDelivery::notRunning:
        return std::nullopt;
    case runtime::IpcDelivery::refused:
        // Only a path is free text in a request: numbers and key combinations were checked before.
        throw UsageError("the path " +
                         std::string(runtime::ipcFault(message).value_or("is not well-formed")) +
                         ", so it cannot be sent to Corvelane");
    // An app that runs but gives no reply is an error, not a reason to act without it.
    case runtime::IpcDelivery::unanswered:
    case runtime::IpcDelivery::timedOut:
        throw NotFound("Corvelane did not answer");
    case runtime::IpcDelivery::failed:
        break;
    }
    throw NotFound("the running app could not be reached");
}

// This process's side of the window server, with no windows of its own: what the screen is
// without the app.
WindowServer withoutTheApp(const std::shared_ptr<host::Host>& host) {
    // Identified by this process's id and a fixed name.
    return WindowServer(host, {static_cast<std::int32_t>(::getpid()), "corvelane-host"});
}

// Asks the running app for its windows' elements, through a private file of this process's.
void printElements(const std::optional<std::filesystem::path>& appFolder, std::ostream& out) {
    // mkstemp replaces the X's in place with a unique suffix and creates the file, so name then
    // holds the path the app is asked to write to.
    std::string name = (std::filesystem::temp_directory_path() / "corvelane-elements-XXXXXX").string();
    const base::UniqueFd made(::mkstemp(name.data()));
    if (!made.valid()) {
        throw NotFound("couldn't make a file for the answer in " +
                       std::filesystem::temp_directory_path().string());
    }
    const auto answered = askApp(appFolder, runtime::IpcMessage::elements(name));
    // Read before the file is removed; an unreadable file prints nothing.
    const auto text = base::readWholeFile(name);
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
    // Checked only after the removal, so the file is gone even when no app answered.
    if (!answered) {
        throw NotFound("Corvelane is not running");
    }
    out << text.value_or("");
}

// Takes `--count <n>` out of a click's arguments and gives how many clicks in a row it asks for
// (one without it).
int takeClickCount(std::vector<std::string>& a) {
    // Must run before takeModifiers, which rejects every other "--" argument, this one included.
    // Example: click --count 2 10 20 gives 2 and leaves click 10 20.
    const auto found = std::find(a.begin(), a.end(), "--count");
    if (found == a.end()) {
        return 1;
    }
    constexpr int most = runtime::IpcMessage::Click::mostClicks;
    // A trailing --count with no number counts as 0 and fails the range check.
    const int count = found + 1 == a.end() ? 0 : host::number<int>(found[1], "--count");
    if (count < 1 || count > most) {
        throw UsageError(a[0] + ": --count takes 1 to " + std::to_string(most) + " clicks");
    }
    a.erase(found, found + 2);
    return count;
}

// Takes the modifier keys (--option, --command, --shift, --control) out of a click's or drag's arguments
// and gives their flags.
std::uint64_t takeModifiers(std::vector<std::string>& a) {
    namespace F = ui::ModifierFlags;
    constexpr std::array<std::pair<std::string_view, std::uint64_t>, 4> names{{{"--option", F::option},
                                                                               {"--command", F::command},
                                                                               {"--shift", F::shift},
                                                                               {"--control", F::control}}};
    std::uint64_t flags = 0;
    // Every argument starting with "--" must name a modifier and is removed; a repeated one only
    // sets its flag again. A single-dash value such as -5 stays as a coordinate.
    std::erase_if(a, [&](const std::string& argument) {
        if (argument.rfind("--", 0) != 0) {
            return false;
        }
        const auto found = std::find_if(names.begin(), names.end(),
                                        [&](const auto& name) { return name.first == argument; });
        if (found == names.end()) {
            throw UsageError(a[0] + ": unknown modifier \"" + argument + "\"");
        }
        flags |= found->second;
        return true;
    });
    return flags;
}

Point point(const std::vector<std::string>& a) {
    // Exactly the command and two numbers.
    host::expectCount(a, 3, 3);
    return {host::number<double>(a[1], "x"), host::number<double>(a[2], "y")};
}

void screensCommand(host::Host& host, const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() >= 2 && a[1] == "add") {
        // The size is given whole or not at all.
        if (a.size() != 2 && a.size() != 4) {
            throw UsageError("screens add: expected no size or <width> <height>");
        }
        const double width = a.size() == 4 ? host::number<double>(a[2], "width") : 1920;
        const double height = a.size() == 4 ? host::number<double>(a[3], "height") : 1080;
        if (width < 1 || height < 1 || width > 16384 || height > 16384) {
            throw UsageError("screens add: width and height go from 1 to 16384");
        }
        std::uint32_t id = 0;
        host.change([&](host::HostState& state) {
            host::DisplayRecord display;
            double right = 0;
            // The new id is one past the highest of any display, online or not, and the display
            // sits at the top, at the right edge of the online ones: with displays spanning 0 to
            // 1440 and 1440 to 3360 it starts at x 3360.
            for (const auto& other : state.displays) {
                id = std::max(id, other.id);
                right = std::max(right, other.online ? other.frame.maxX() : 0.0);
            }
            display.id = ++id;
            display.frame = Rect(right, 0, width, height);
            display.backingScale = 1;
            const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
            // A single mode matching the size, made current below.
            display.modes = {{1, w, h, w, h, 60, true}};
            display.currentModeID = 1;
            // A display plugged in shows the main display's picture until the user picks another.
            if (!state.displays.empty()) {
                display.desktopPicture = state.displays.front().desktopPicture;
            }
            state.displays.push_back(display);
        });
        out << id << "\n";
        return;
    }
    if (a.size() == 3 && a[1] == "remove") {
        const auto id = host::number<std::uint32_t>(a[2], "display id");
        host.change([&](host::HostState& state) {
            if (std::erase_if(state.displays, [id](const auto& d) { return d.id == id; }) == 0) {
                throw NotFound("no display " + a[2]);
            }
            // The displays' space starts at the top left of the primary display, whichever it is now.
            const auto primary = std::find_if(state.displays.begin(), state.displays.end(),
                                              [](const auto& d) { return d.online; });
            // Every frame shifts by the first online display's origin: removing a primary at 0,0
            // moves a display at 1440,0 to 0,0. With no online display left, frames stay as they
            // are.
            if (primary != state.displays.end()) {
                const Point origin = primary->frame.origin;
                for (auto& display : state.displays) {
                    display.frame = display.frame.offsetBy(-origin.x, -origin.y);
                }
            }
        });
        return;
    }
    throw UsageError("screens: expected add or remove");
}

} // namespace

bool isScreenCommand(std::string_view command) {
    // Exactly these ten names reach runScreenCommand's branches.
    constexpr std::array<std::string_view, 10> commands = {"screenshot", "elements", "pointer", "click",
                                                           "rightclick", "drag",     "scroll",  "key",
                                                           "screens",    "trust"};
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

std::string_view screenCommandUsage() {
    return usageText;
}

int runScreenCommand(const host::HostSource& source, const std::vector<std::string>& a,
                     const std::optional<std::filesystem::path>& appFolder, std::ostream& out,
                     std::ostream& err, std::string_view usage) {
    // The lambda gives no host when the running app handled the command, and otherwise the host it
    // read or changed; source is called only on the paths that need the host.
    return host::runReportingErrors(err, usage, [&]() -> std::shared_ptr<host::Host> {
        const std::string& command = a.at(0);
        if (command == "screenshot") {
            host::expectCount(a, 2, 2);
            // Made absolute so the path names the same file for the app, whose working directory
            // may differ.
            const auto file = std::filesystem::absolute(a[1]);
            if (askApp(appFolder, runtime::IpcMessage::screenshot(file.string()))) {
                return nullptr;
            }
            const auto host = source();
            auto server = withoutTheApp(host);
            // Without the app, this process's window server takes the capture; a returned message
            // is an error.
            if (const auto error = takeScreenshot(server, file)) {
                throw NotFound(*error);
            }
            return host;
        }
        if (command == "elements") {
            host::expectCount(a, 1, 1);
            printElements(appFolder, out);
            return nullptr;
        }
        if (command == "click" || command == "rightclick") {
            auto arguments = a;
            // Count first, then modifiers, then the two coordinates from what remains.
            const int count = takeClickCount(arguments);
            const std::uint64_t flags = takeModifiers(arguments);
            const Point p = point(arguments);
            const bool right = command == "rightclick";
            if (askApp(appFolder, right ? runtime::IpcMessage::rightClick(p.x, p.y, flags, count)
                                        : runtime::IpcMessage::click(p.x, p.y, flags, count))) {
                return nullptr;
            }
            const auto host = source();
            auto server = withoutTheApp(host);
            clickAt(server, p, right ? MouseButton::right : MouseButton::left, flags, count);
            return host;
        }
        if (command == "drag") {
            auto arguments = a;
            const std::uint64_t flags = takeModifiers(arguments);
            // After the modifiers, exactly four numbers must remain.
            host::expectCount(arguments, 5, 5);
            const Point from{host::number<double>(arguments[1], "x1"),
                             host::number<double>(arguments[2], "y1")};
            const Point to{host::number<double>(arguments[3], "x2"),
                           host::number<double>(arguments[4], "y2")};
            if (askApp(appFolder, runtime::IpcMessage::drag(from.x, from.y, to.x, to.y, flags))) {
                return nullptr;
            }
            const auto host = source();
            auto server = withoutTheApp(host);
            dragFrom(server, from, to, flags);
            return host;
        }
        if (command == "scroll") {
            host::expectCount(a, 4, 4);
            const Point p{host::number<double>(a[1], "x"), host::number<double>(a[2], "y")};
            const double dy = host::number<double>(a[3], "dy");
            if (askApp(appFolder, runtime::IpcMessage::scroll(p.x, p.y, dy))) {
                return nullptr;
            }
            // The other apps' windows are pictures: nothing of theirs scrolls.
            const auto host = source();
            auto server = withoutTheApp(host);
            scrollAt(server, p, dy);
            return host;
        }
        if (command == "key") {
            host::expectCount(a, 2, 2);
            // Checked here so the app only receives combinations that parse.
            if (!parseKeyCombo(a[1])) {
                throw UsageError("key: unknown key combination \"" + a[1] + "\"");
            }
            if (askApp(appFolder, runtime::IpcMessage::key(a[1]))) {
                return nullptr;
            }
            const auto host = source();
            // Without the app this only prints to err which app is in front and finishes normally.
            err << "corvelane-host: Corvelane is not running; the key went to " << frontAppName(host->state())
                << "\n";
            return host;
        }
        // The remaining commands, pointer, screens and trust, need the host in any case.
        const auto host = source();
        if (command == "pointer") {
            const Point p = point(a);
            const auto screens = screensOf(*host);
            // A point on no display is refused before the app is asked.
            if (std::none_of(screens.begin(), screens.end(),
                             [&](const Screen& s) { return s.displayFrame.contains(p); })) {
                throw NotFound("no display at " + a[1] + ", " + a[2]);
            }
            // The running app moves it, so what lies under the hand sees it come and go.
            if (!askApp(appFolder, runtime::IpcMessage::pointer(p.x, p.y))) {
                // With no app, the host's pointer location is set directly.
                host->change([&](host::HostState& state) { state.mouseLocation = p; });
            }
        } else if (command == "screens") {
            screensCommand(*host, a, out);
        } else {
            // Any other command reaching here is handled as trust on or off.
            host::expectCount(a, 2, 2);
            const bool trusted = host::onOff(a[1], "trust");
            host->change([&](host::HostState& state) { state.accessibilityTrusted = trusted; });
        }
        return host;
    });
}

} // namespace platform::screen
