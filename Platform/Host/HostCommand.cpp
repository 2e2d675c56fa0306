/*
 * Carries out the host command line: runHostCommand checks the command word and that every
 * argument is UTF-8, opens the host through `source`, then hands the arguments to one handler per
 * command. Each handler checks and parses what it can before editing, then makes its edit inside a
 * single host.change call, so it applies to the current state and is saved. Bad arguments throw
 * UsageError and missing apps, windows, displays or devices throw NotFound, both raised inside the
 * closure that runReportingErrors runs with `err` and `usage`. Commands that create something
 * print its pid or number on `out`.
 */
#include "Platform/Host/HostCommand.hpp"

#include "Foundation/RawValue.hpp"
#include "Platform/Host/ActiveApp.hpp"
#include "Platform/Host/CommandArguments.hpp"
#include "Platform/Host/DisplayBounds.hpp"
#include "Platform/Host/StatusItemPlaces.hpp"

#include <algorithm>
#include <optional>

namespace platform::host {

namespace {

// Returned by hostCommandUsage; the command words, setting names and values it lists are the ones
// the handlers below accept.
constexpr std::string_view usageText =
    "  list                                   print the whole state as JSON (the status items\n"
    "                                         with their title, and their frame while the app runs)\n"
    "  reset                                  start again from a fresh Mac\n"
    "  sleep | wake                           put the Mac to sleep, or wake it (running apps are told)\n"
    "  app run <bundle id> <name> [--accessory]   start an app; prints its pid\n"
    "  app quit|hide|unhide|activate <pid>    an app made active brings its windows in front of\n"
    "                                         other apps' windows; when the active app quits or\n"
    "                                         hides, the app active before it comes forward\n"
    "  window add <pid> <layer> <x> <y> <width> <height> [<alpha>] [--ignores-mouse]\n"
    "                                         prints its number; --ignores-mouse lets clicks\n"
    "                                         through (a call app's share frame)\n"
    "  window remove <number>\n"
    "  statusitem add <pid> <title>           another app's item in the menu bar, shown by its title\n"
    "                                         and kept in its place under that title: at the place\n"
    "                                         the user last ⌘-dragged it to, else left of the others\n"
    "  set <setting> <value>\n"
    "      dock-autohide, dark-mode, do-not-disturb, accessibility,\n"
    "      mic-muted, mic-in-use, camera-in-use: on|off\n"
    "      alert-volume: 0…100    mic-volume: 0…1\n"
    "      automation: allowed|denied|notAsked    display-mode: <mode id> (main display)\n"
    "      desktop-picture: <image file> (main display)\n"
    "  display online|offline <display id>\n"
    "  shortcut add <name> [--sets on|off] [--prints previous-focus|<text>] [--fails <status>]\n"
    "  shortcut remove <name>\n";

// A record still in state.apps but marked terminated counts as absent, so commands act only on
// running apps.
AppRecord& appWithPID(HostState& state, std::int32_t pid) {
    AppRecord* app = state.app(pid);
    if (app == nullptr || app->terminated) {
        throw NotFound("no running app with pid " + std::to_string(pid));
    }
    return *app;
}

// The microphone is whichever audio device defaultInput names; an unset defaultInput and an id
// matching no device both end in NotFound.
AudioDeviceRecord& defaultMic(HostState& state) {
    AudioDeviceRecord* mic = state.defaultInput ? state.audioDevice(*state.defaultInput) : nullptr;
    if (mic == nullptr) {
        throw NotFound("no default microphone");
    }
    return *mic;
}

// The main display is the first online display in state order; with every display offline, the
// settings that need it fail.
DisplayRecord& mainDisplay(HostState& state) {
    for (auto& display : state.displays) {
        if (display.online) {
            return display;
        }
    }
    throw NotFound("no display online");
}

// Plugging a display in or out; a display that goes offline loses this app's mode on it.
void displayCommand(Host& host, const std::vector<std::string>& a) {
    expectCount(a, 3, 3);
    if (a[1] != "online" && a[1] != "offline") {
        throw UsageError("display: expected online or offline");
    }
    // Parsed before the edit begins, so a malformed id fails without touching the state.
    const auto id = number<std::uint32_t>(a[2], "display id");
    host.change([&](HostState& state) {
        DisplayRecord* display = state.display(id);
        if (display == nullptr) {
            throw NotFound("no display " + a[2]);
        }
        display->online = a[1] == "online";
        if (!display->online) {
            display->appMode.reset();
        }
    });
}

void appCommand(Host& host, const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() < 2) {
        throw UsageError("app: expected run, quit, hide, unhide or activate");
    }
    const std::string& verb = a[1];
    if (verb == "run") {
        // The count includes the command word: "app run <bundle id> <name>" is 4 arguments, 5 with
        // --accessory, which is accepted only as the last one.
        if (a.size() < 4 || a.size() > 5 || (a.size() == 5 && a[4] != "--accessory")) {
            throw UsageError("app run: expected <bundle id> <name> [--accessory]");
        }
        // Filled in by the edit and printed only once change has returned.
        std::int32_t pid = 0;
        host.change([&](HostState& state) {
            pid = state.launchApp(a[2], a[3],
                                  a.size() == 5 ? ActivationPolicy::accessory : ActivationPolicy::regular);
        });
        out << pid << "\n";
        return;
    }
    if (a.size() != 3) {
        throw UsageError("app " + verb + ": expected <pid>");
    }
    const auto pid = number<std::int32_t>(a[2], "pid");
    if (verb == "activate") {
        // The edit only checks that the pid names a running app, throwing NotFound otherwise;
        // activate alone would silently do nothing for an unknown pid.
        host.change([&](HostState& state) { appWithPID(state, pid); });
        host.activate(pid);
        return;
    }
    if (verb != "quit" && verb != "hide" && verb != "unhide") {
        throw UsageError("app: unknown verb \"" + verb + "\"");
    }
    // Quitting removes the app together with its windows and status items, leaving nothing behind
    // that still names its pid.
    host.change([&](HostState& state) {
        appWithPID(state, pid);
        if (verb == "quit") {
            std::erase_if(state.apps, [pid](const auto& app) { return app.pid == pid; });
            std::erase_if(state.windows, [pid](const auto& window) { return window.ownerPID == pid; });
            std::erase_if(state.statusItems, [pid](const auto& item) { return item.ownerPID == pid; });
        } else {
            // Cannot be null: appWithPID above has already thrown for a missing or terminated app.
            state.app(pid)->hidden = verb == "hide";
        }
        // Runs after quit, hide and unhide alike, since the first two can leave the active app
        // gone or hidden.
        keepAnAppActive(state);
    });
}

void windowCommand(Host& host, const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() >= 2 && a[1] == "add") {
        std::vector<std::string> values(a.begin() + 2, a.end());
        WindowRecord window;
        // The flag may appear anywhere among the values and every copy of it is erased, so only
        // what is left decides the count: "window add 12 0 0 0 800 600 --ignores-mouse" leaves 6
        // values.
        window.ignoresMouseEvents = std::erase(values, "--ignores-mouse") > 0;
        if (values.size() != 6 && values.size() != 7) {
            throw UsageError(
                "window add: expected <pid> <layer> <x> <y> <width> <height> [<alpha>] [--ignores-mouse]");
        }
        const auto pid = number<std::int32_t>(values[0], "pid");
        window.ownerPID = pid;
        window.layer = number<std::int64_t>(values[1], "layer");
        window.bounds = base::Rect(number<double>(values[2], "x"), number<double>(values[3], "y"),
                                   number<double>(values[4], "width"), number<double>(values[5], "height"));
        // Without an alpha argument the window is fully opaque.
        window.alpha = values.size() == 7 ? number<double>(values[6], "alpha") : 1.0;
        std::int64_t windowNumber = 0;
        host.change([&](HostState& state) {
            // The owner's name is looked up inside the edit, so it comes from the state as it is
            // now; an app without a name gives an empty owner name.
            window.ownerName = appWithPID(state, pid).name.value_or("");
            windowNumber = state.addWindow(window);
        });
        out << windowNumber << "\n";
        return;
    }
    if (a.size() == 3 && a[1] == "remove") {
        const auto windowNumber = number<std::int64_t>(a[2], "window number");
        host.change([&](HostState& state) {
            // erase_if returns how many windows it removed, so zero means no window had that
            // number.
            if (std::erase_if(state.windows, [&](const auto& w) { return w.number == windowNumber; }) == 0) {
                throw NotFound("no window number " + a[2]);
            }
        });
        return;
    }
    throw UsageError("window: expected add or remove");
}

void statusItemCommand(Host& host, const std::vector<std::string>& a) {
    if (a.size() != 4 || a[1] != "add") {
        throw UsageError("statusitem: expected add <pid> <title>");
    }
    const auto pid = number<std::int32_t>(a[2], "pid");
    // Checked before the edit, so a multi-line or empty title fails without touching the state.
    if (a[3].empty() || a[3].find('\n') != std::string::npos) {
        throw UsageError("statusitem add: a title is one non-empty line");
    }
    host.change([&](HostState& state) {
        StatusItemRecord item;
        item.ownerPID = pid;
        item.ownerName = appWithPID(state, pid).name.value_or("");
        item.title = a[3];
        // The autosave name is the title, which is what keeps an item's place tied to its title.
        item.autosaveName = a[3];
        // The new id is raised to one past the largest id this pid already has, so ids stay
        // distinct per app even across gaps: existing ids 0 and 3 give at least 4.
        for (const auto& other : state.statusItems) {
            if (other.ownerPID == pid) {
                item.id = std::max(item.id, other.id + 1);
            }
        }
        addStatusItem(state, std::move(item));
    });
}

void setCommand(Host& host, const std::vector<std::string>& a) {
    expectCount(a, 3, 3);
    const std::string& key = a[1];
    const std::string& value = a[2];
    host.change([&](HostState& state) {
        if (key == "dock-autohide") {
            state.setPreference(dockDomain, "autohide", nlohmann::json(onOff(value, key)));
        } else if (key == "dark-mode") {
            // Turning it off passes nullopt in place of a value instead of storing false.
            state.setPreference(globalDomain, "AppleInterfaceStyle",
                                onOff(value, key) ? std::optional<nlohmann::json>("Dark") : std::nullopt);
        } else if (key == "do-not-disturb") {
            state.doNotDisturb = onOff(value, key);
        } else if (key == "accessibility") {
            state.accessibilityTrusted = onOff(value, key);
        } else if (key == "mic-muted") {
            auto& mic = defaultMic(state);
            const bool muted = onOff(value, key);
            // A mic with a mute property is muted through it; one without is muted by volume
            // instead, 0 for on and 0.75 for off, which overwrites any volume set earlier.
            if (mic.inputMute.exists) {
                mic.inputMute.value = muted ? 1 : 0;
            } else {
                mic.inputVolume.value = muted ? 0 : 0.75;
            }
        } else if (key == "mic-in-use") {
            defaultMic(state).running = onOff(value, key);
        } else if (key == "camera-in-use") {
            if (state.cameras.empty()) {
                throw NotFound("no camera");
            }
            state.cameras.front().running = onOff(value, key);
        } else if (key == "alert-volume") {
            // Parsed as an integer first, then range-checked: "101" parses but is rejected.
            const auto volume = number<std::int32_t>(value, key.c_str());
            if (volume < 0 || volume > 100) {
                throw UsageError("alert-volume: expected 0…100");
            }
            state.alertVolume = volume;
        } else if (key == "mic-volume") {
            const auto volume = number<double>(value, key.c_str());
            if (volume < 0 || volume > 1) {
                throw UsageError("mic-volume: expected 0…1");
            }
            defaultMic(state).inputVolume.value = volume;
        } else if (key == "automation") {
            // Accepts exactly the raw names of AutomationGrant, and the grant is recorded only for
            // systemEventsBundleID.
            const auto grant = base::fromRaw<AutomationGrant>(value);
            if (!grant) {
                throw UsageError("automation: expected allowed, denied or notAsked");
            }
            state.automation[std::string(systemEventsBundleID)] = *grant;
        } else if (key == "desktop-picture") {
            mainDisplay(state).desktopPicture = value;
        } else if (key == "display-mode") {
            // The id must be one of the main display's own modes; any other id is NotFound.
            const auto id = number<std::int32_t>(value, key.c_str());
            DisplayRecord& main = mainDisplay(state);
            if (!modeWithID(main, id)) {
                throw NotFound("the main display has no mode " + value);
            }
            // Picked in the Displays settings: a lasting mode, which replaces any app's own.
            main.currentModeID = id;
            main.appMode.reset();
        } else {
            throw UsageError("set: unknown setting \"" + key + "\"");
        }
    });
}

void shortcutCommand(Host& host, const std::vector<std::string>& a) {
    // Remove takes exactly one name; anything else that is not a well-formed add falls through to
    // the usage error below.
    if (a.size() == 3 && a[1] == "remove") {
        host.change([&](HostState& state) {
            if (std::erase_if(state.shortcuts, [&](const auto& s) { return s.name == a[2]; }) == 0) {
                throw NotFound("no shortcut named \"" + a[2] + "\"");
            }
        });
        return;
    }
    if (a.size() < 3 || a[1] != "add") {
        throw UsageError("shortcut: expected add or remove");
    }
    Shortcut shortcut;
    shortcut.name = a[2];
    if (shortcut.name.empty() || shortcut.name.find('\n') != std::string::npos) {
        throw UsageError("shortcut add: a name is one non-empty line");
    }
    // Options are read in pairs from index 3; a trailing option without a value fails, and a
    // repeated option keeps its last value.
    for (std::size_t i = 3; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) {
            throw UsageError("shortcut add: " + a[i] + " needs a value");
        }
        const std::string& value = a[i + 1];
        if (a[i] == "--sets") {
            shortcut.setsDoNotDisturb = onOff(value, "--sets");
        } else if (a[i] == "--prints") {
            // Any value other than previous-focus means text output; the value is stored as the
            // text in both cases.
            shortcut.output =
                value == "previous-focus" ? ShortcutOutput::previousFocus : ShortcutOutput::text;
            shortcut.text = value;
        } else if (a[i] == "--fails") {
            shortcut.exitStatus = number<std::int32_t>(value, "--fails");
        } else {
            throw UsageError("shortcut add: unknown option \"" + a[i] + "\"");
        }
    }
    host.change([&](HostState& state) {
        // Adding under an existing name replaces that shortcut and moves it to the end of the
        // list.
        std::erase_if(state.shortcuts, [&](const auto& s) { return s.name == shortcut.name; });
        state.shortcuts.push_back(shortcut);
    });
}

} // namespace

std::string_view hostCommandUsage() {
    return usageText;
}

int runHostCommand(const HostSource& source, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err, std::string_view usage) {
    return runReportingErrors(err, usage, [&]() -> std::shared_ptr<Host> {
        if (arguments.empty()) {
            throw UsageError("no command given");
        }
        const std::string& command = arguments[0];
        // The command word is checked before source() runs, so an unknown command never opens the
        // host.
        const auto known = {"list",   "reset",      "sleep",   "wake", "app",
                            "window", "statusitem", "display", "set",  "shortcut"};
        if (std::find(known.begin(), known.end(), command) == known.end()) {
            throw UsageError("unknown command \"" + command + "\"");
        }
        // The state keeps text as UTF-8: anything else could never be saved.
        expectUtf8(arguments);
        // The opened host is returned at the end, which keeps it alive for runReportingErrors
        // after the command has run.
        const auto opened = source();
        Host& host = *opened;
        if (command == "list") {
            expectCount(arguments, 1, 1);
            // The replace error handler makes the dump substitute invalid UTF-8 rather than throw.
            out << encodeState(host.state()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
        } else if (command == "reset") {
            expectCount(arguments, 1, 1);
            // The fresh state comes from host.freshState(), so it matches how this host starts
            // one, and it is written through change like any other edit.
            host.change([&host](HostState& state) { state = host.freshState(); });
        } else if (command == "sleep" || command == "wake") {
            expectCount(arguments, 1, 1);
            // Goes through the Host's own methods instead of a state edit, so power observers are
            // told.
            command == "sleep" ? host.sleep() : host.wake();
        } else if (command == "app") {
            appCommand(host, arguments, out);
        } else if (command == "window") {
            windowCommand(host, arguments, out);
        } else if (command == "statusitem") {
            statusItemCommand(host, arguments);
        } else if (command == "display") {
            displayCommand(host, arguments);
        } else if (command == "set") {
            setCommand(host, arguments);
        } else {
            // Shortcut is the only known command left by this point.
            shortcutCommand(host, arguments);
        }
        return opened;
    });
}

} // namespace platform::host
