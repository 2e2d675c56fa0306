/*
 * Runs the host and shortcuts command-line tools as child processes over a state file each test
 * owns, then reads that file back through Host to check what changed. The fixture points
 * CORVELANE_HOST_STATE at a file in a temporary folder and moves XDG_RUNTIME_DIR there as well,
 * putting the caller's value back afterwards. Before any change is written the file does not
 * exist, and the tools read the fresh state. Exit status 2 means bad arguments; 1 means a named
 * app, window, display, mode or shortcut was not there or the request did not go through. The last
 * two tests call runNotifyCommand in-process to check its error messages.
 */
#include "Foundation/UniqueFd.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Host/NotifyCommand.hpp"
#include "Platform/Host/StatusItemPlaces.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Platform/Runtime/UnixAddress.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform::host;
using corvelane::testkit::TempDir;
namespace pid = emulatedPID;

namespace {

// Runs the real tools over a state file of the test's own.
class ToolTest : public ::testing::Test {
protected:
    // Both variables are set before any tool starts, because each child process inherits them. The
    // caller's XDG_RUNTIME_DIR is saved before it is overwritten.
    void SetUp() override {
        ::setenv("CORVELANE_HOST_STATE", file.c_str(), 1);
        // What the tools send to a running app goes to no app but the test's own.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
            runtimeDir = runtime;
        }
        ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
    }
    // Undoes SetUp so later tests in the same process see the environment they started with; a
    // runtime folder that was never set is unset again rather than set to empty.
    void TearDown() override {
        ::unsetenv("CORVELANE_HOST_STATE");
        runtimeDir ? ::setenv("XDG_RUNTIME_DIR", runtimeDir->c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
    }

    // A minute before a tool counts as hung: a loaded machine may take seconds to start one.
    platform::runtime::ProcessResult hostTool(std::vector<std::string> arguments) {
        // runProcess returns the exit status and standard output that the tests compare.
        return platform::runtime::runProcess(CORVELANE_HOST_TOOL, arguments, {.timeout = 60});
    }
    platform::runtime::ProcessResult shortcutsTool(std::vector<std::string> arguments) {
        return platform::runtime::runProcess(CORVELANE_SHORTCUTS_TOOL, arguments, {.timeout = 60});
    }
    // A new Host is built over the file at each call, so every read reflects what the last tool
    // run wrote.
    HostState state() { return Host::backedBy(file)->state(); }
    static std::string readText(const std::filesystem::path& path) {
        // Binary mode, so the text compares byte for byte with what the test wrote.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before file: members initialise in declaration order, and file's initialiser uses
    // temp.
    TempDir temp;
    std::filesystem::path file = temp / "host.json";
    std::optional<std::string> runtimeDir;
};

} // namespace

TEST_F(ToolTest, ACallAppSharesAndStopsSharing) {
    // "app run" takes a bundle id and a name, and prints the new pid followed by a newline.
    const auto started = hostTool({"app", "run", "us.zoom.xos", "zoom.us"});
    ASSERT_EQ(started.exitStatus, 0);
    // Drops the trailing newline, e.g. "1234\n" becomes "1234".
    const std::string pid = started.output.substr(0, started.output.size() - 1);
    // After the pid come layer, x, y, width, height and an optional alpha, read back below from
    // the new window.
    const auto added = hostTool({"window", "add", pid, "27", "0", "0", "2560", "1440", "0.9"});
    ASSERT_EQ(added.exitStatus, 0);
    // The window just added is read as the first in the list.
    const auto front = state().windows.front();
    EXPECT_EQ(front.ownerName, "zoom.us");
    EXPECT_EQ(front.layer, 27);
    EXPECT_EQ(front.bounds, base::Rect(0, 0, 2560, 1440));
    EXPECT_EQ(front.alpha, 0.9);
    // The tool prints the new window's number and a newline.
    EXPECT_EQ(std::to_string(front.number) + "\n", added.output);

    EXPECT_FALSE(front.ignoresMouseEvents);
    // A share frame as call apps draw it: clicks pass through (the flag may come anywhere).
    const auto frame = hostTool({"window", "add", "--ignores-mouse", pid, "3", "0", "0", "2560", "1440"});
    ASSERT_EQ(frame.exitStatus, 0);
    const auto number = std::stoll(frame.output);
    const HostState withFrame = state();
    const auto listed = std::find_if(withFrame.windows.begin(), withFrame.windows.end(),
                                     [&](const WindowRecord& w) { return w.number == number; });
    ASSERT_NE(listed, withFrame.windows.end());
    EXPECT_TRUE(listed->ignoresMouseEvents);
    // With no alpha given, the window is fully opaque.
    EXPECT_EQ(listed->alpha, 1.0);
    // Only the exact flag spelling is taken; a near miss counts as bad arguments.
    EXPECT_EQ(hostTool({"window", "add", pid, "3", "0", "0", "2560", "1440", "--ignore-mouse"}).exitStatus,
              2);
    EXPECT_EQ(hostTool({"window", "remove", std::to_string(number)}).exitStatus, 0);

    EXPECT_EQ(hostTool({"window", "remove", std::to_string(front.number)}).exitStatus, 0);
    // The window is already gone, so the second removal finds nothing.
    EXPECT_EQ(hostTool({"window", "remove", std::to_string(front.number)}).exitStatus, 1);
    EXPECT_EQ(hostTool({"app", "quit", pid}).exitStatus, 0);
    EXPECT_EQ(state().app(std::stoi(pid)), nullptr);
    // "list" prints the state as JSON indented with ": " separators; the alert volume still holds
    // the fresh value of 75.
    EXPECT_NE(hostTool({"list"}).output.find("\"alertVolume\": 75"), std::string::npos);
}

TEST_F(ToolTest, AnotherAppsStatusItemEntersAtItsKeptPlaceAndGoesWithTheApp) {
    const auto run = [&] {
        // Each run makes a new app, so the second run's pid differs from the first.
        const auto started = hostTool({"app", "run", "app.example.weather", "Weather"});
        EXPECT_EQ(started.exitStatus, 0);
        return started.output.substr(0, started.output.size() - 1);
    };
    const std::string first = run();
    ASSERT_EQ(hostTool({"statusitem", "add", first, "Sun"}).exitStatus, 0);
    // statusItems runs right to left, so the last entry is the leftmost item.
    const auto sun = state().statusItems.back(); // never placed: at the left end
    EXPECT_EQ(sun.ownerPID, std::stoi(first));
    EXPECT_EQ(sun.ownerName, "Weather");
    EXPECT_EQ(sun.title, "Sun");
    EXPECT_EQ(sun.autosaveName, "Sun");
    EXPECT_FALSE(sun.realProcess);
    EXPECT_EQ(hostTool({"app", "quit", first}).exitStatus, 0);
    // Quitting removes the app's items, leaving only those of the fresh state.
    EXPECT_EQ(state().statusItems, HostState::fresh().statusItems);

    // Placed at the right end by the user before it quit, it comes back there at the next run;
    // an item never placed still enters at the left end.
    Host::backedBy(file)->change([](HostState& state) {
        // Place 0 is the right end, counted from the right.
        state.setPreference("app.example.weather", statusItemPlaceKey("Sun"), nlohmann::json(0));
    });
    const std::string second = run();
    ASSERT_EQ(hostTool({"statusitem", "add", second, "Sun"}).exitStatus, 0);
    ASSERT_EQ(hostTool({"statusitem", "add", second, "Moon"}).exitStatus, 0);
    const auto items = state().statusItems;
    // Sun returns to the right end, while Moon, never placed, enters at the left end.
    EXPECT_EQ(items.front().title, "Sun");
    EXPECT_EQ(items.back().title, "Moon");
    EXPECT_NE(items.front().id, items.back().id);

    // A missing title, an empty title, the "remove" verb and a pid that is not a number are all
    // refused as bad arguments.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"statusitem", "add", second},
                                                                 {"statusitem", "add", second, ""},
                                                                 {"statusitem", "remove", second, "Sun"},
                                                                 {"statusitem", "add", "x", "Sun"}}) {
        EXPECT_EQ(hostTool(bad).exitStatus, 2) << bad.back();
    }
    // One above the newest pid, where no app is running.
    const std::string none = std::to_string(std::stoi(second) + 1);
    EXPECT_EQ(hostTool({"statusitem", "add", none, "Sun"}).exitStatus, 1); // no app runs with that pid
    // The refused and failed calls added no item.
    EXPECT_EQ(state().statusItems.size(), items.size());
}

TEST_F(ToolTest, QuittingOrHidingTheActiveAppBringsTheOneActiveBeforeItForward) {
    // A running app loaded the Mac first; it hears of every app that comes forward.
    auto watching = Host::backedBy(file);
    std::vector<std::int32_t> activated;
    watching->addActivationObserver(
        [&](const std::optional<AppRecord>& app) { activated.push_back(app->pid); });
    const auto frontAfter = [&](std::vector<std::string> arguments) {
        EXPECT_EQ(hostTool(arguments).exitStatus, 0);
        return watching->state().frontPID;
    };
    EXPECT_EQ(frontAfter({"app", "activate", std::to_string(pid::slack)}), pid::slack);
    EXPECT_EQ(frontAfter({"app", "activate", std::to_string(pid::mail)}), pid::mail);
    // Quitting pid::mail brings back pid::slack, the app active just before it.
    EXPECT_EQ(frontAfter({"app", "quit", std::to_string(pid::mail)}), pid::slack);
    // With pid::slack hidden, pid::safari, the one active before it in the fresh state, comes
    // forward.
    EXPECT_EQ(frontAfter({"app", "hide", std::to_string(pid::slack)}), pid::safari);
    EXPECT_EQ(frontAfter({"app", "hide", std::to_string(pid::safari)}), pid::finder);
    // The observer hears of every change in order, including those caused by quit and hide.
    EXPECT_EQ(activated,
              (std::vector<std::int32_t>{pid::slack, pid::mail, pid::slack, pid::safari, pid::finder}));
}

// Well-formed settings return 0; a malformed value, a missing value or an unknown name returns 2;
// a well-formed request for a mode, display or app that is not there returns 1.
TEST_F(ToolTest, SettingsChangeByHandAndBadArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases = {
        {{"set", "dock-autohide", "on"}, 0},
        {{"set", "dark-mode", "on"}, 0},
        {{"set", "alert-volume", "30"}, 0},
        {{"set", "mic-muted", "on"}, 0},
        {{"set", "automation", "denied"}, 0},
        {{"set", "display-mode", "3"}, 0},
        {{"set", "alert-volume", "101"}, 2},
        {{"set", "alert-volume", "3x"}, 2},
        {{"set", "dark-mode", "maybe"}, 2},
        {{"set", "mic-volume", "nan"}, 2},
        {{"set", "volume", "1"}, 2},
        {{"set", "dark-mode"}, 2},
        {{"set", "display-mode", "42"}, 1},
        {{"set", "desktop-picture", "/pics/dunes.jpg"}, 0},
        {{"display", "offline", "1"}, 0},
        {{"display", "offline", "9"}, 1},
        {{"display", "sideways", "1"}, 2},
        {{"app", "hide", "99999"}, 1},
        {{"window", "add", "503", "0"}, 2},
        {{"frobnicate"}, 2},
        {{}, 2},
        {{"list", "extra"}, 2},
    };
    for (const auto& c : cases) {
        const auto result = hostTool(c.arguments);
        // Names the failing case by its first two arguments.
        EXPECT_EQ(result.exitStatus, c.status) << (c.arguments.empty() ? "" : c.arguments[0]) << " "
                                               << (c.arguments.size() > 1 ? c.arguments[1] : "");
    }
    // Only the accepted settings land, e.g. the alert volume stays 30, because 101 and "3x" were
    // refused.
    const auto s = state();
    EXPECT_EQ(s.preference(dockDomain, "autohide"), nlohmann::json(true));
    EXPECT_EQ(s.preference(globalDomain, "AppleInterfaceStyle"), nlohmann::json("Dark"));
    EXPECT_EQ(s.alertVolume, 30);
    // "mic-muted on" shows up as the input mute of device 73.
    EXPECT_EQ(s.audioDevice(73)->inputMute.value, 1);
    EXPECT_EQ(s.automation.at(std::string(systemEventsBundleID)), AutomationGrant::denied);
    // Mode 3 remains in place because mode 42 was refused.
    EXPECT_EQ(s.displays.front().currentModeID, 3);
    EXPECT_EQ(s.displays.front().desktopPicture, "/pics/dunes.jpg");
    // "display offline 1" took the first display offline.
    EXPECT_FALSE(s.displays.front().online);
}

TEST_F(ToolTest, AModePickedByHandReplacesAnAppsOwnAndLasts) {
    Host::backedBy(file)->change([](HostState& s) {
        // Gives the first display an app mode of 2, owned by this test's own process.
        s.displays.front().appMode = AppDisplayMode{static_cast<std::int32_t>(::getpid()), 2};
    });
    ASSERT_EQ(hostTool({"set", "display-mode", "6"}).exitStatus, 0);
    const auto display = nlohmann::json::parse(hostTool({"list"}).output)["displays"][0];
    // The frame follows the hand-picked mode 6 rather than the app's mode 2.
    EXPECT_EQ(display["frame"], nlohmann::json::array({0, 0, 1440, 900}));
    EXPECT_EQ(display["currentModeID"], 6);
    // The hand-picked mode removes the app's mode from the listing.
    EXPECT_FALSE(display.contains("appMode"));
}

TEST_F(ToolTest, ShortcutsToolListsAndRunsTheHostsShortcuts) {
    ASSERT_EQ(
        hostTool({"shortcut", "add", "Corvelane Quiet On", "--sets", "on", "--prints", "previous-focus"})
            .exitStatus,
        0);
    ASSERT_EQ(hostTool({"shortcut", "add", "Corvelane Quiet Off", "--sets", "off"}).exitStatus, 0);
    ASSERT_EQ(hostTool({"shortcut", "add", "Broken", "--fails", "4"}).exitStatus, 0);
    // "--sets" with no value is bad arguments.
    EXPECT_EQ(hostTool({"shortcut", "add", "X", "--sets"}).exitStatus, 2);

    // Shortcuts are listed in the order they were added.
    EXPECT_EQ(shortcutsTool({"list"}).output, "Corvelane Quiet On\nCorvelane Quiet Off\nBroken\n");
    const auto out = temp / "out.txt";
    EXPECT_EQ(shortcutsTool({"run", "Corvelane Quiet On", "--output-path", out.string(), "--output-type",
                             "public.plain-text"})
                  .exitStatus,
              0);
    EXPECT_TRUE(state().doNotDisturb);
    // On the second run, the previous focus is the one the first run set, and with no output path
    // it is printed.
    EXPECT_EQ(shortcutsTool({"run", "Corvelane Quiet On"}).output, "Do Not Disturb\n");
    EXPECT_EQ(shortcutsTool({"run", "Corvelane Quiet Off"}).exitStatus, 0);
    EXPECT_FALSE(state().doNotDisturb);
    // A shortcut added with "--fails 4" exits with 4.
    EXPECT_EQ(shortcutsTool({"run", "Broken"}).exitStatus, 4);
    EXPECT_EQ(shortcutsTool({"run", "Nope"}).exitStatus, 1);
    // "run" with no name is a usage error, status 64.
    EXPECT_EQ(shortcutsTool({"run"}).exitStatus, 64);

    EXPECT_EQ(hostTool({"shortcut", "remove", "Broken"}).exitStatus, 0);
    // A second removal finds no shortcut.
    EXPECT_EQ(hostTool({"shortcut", "remove", "Broken"}).exitStatus, 1);
}

TEST_F(ToolTest, ListingNeverWritesAndADamagedStateIsMovedAsideOnlyByAChange) {
    EXPECT_EQ(hostTool({"list"}).exitStatus, 0);
    // Listing reads the fresh state without writing a file.
    EXPECT_FALSE(std::filesystem::exists(file));

    // Encoded with a two-space indent, the layout the listing prints, so the text replacements
    // below find their target.
    const std::string fresh = encodeState(HostState::fresh()).dump(2);
    // Returns a copy of the fresh text with the first match replaced.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = fresh;
        return text.replace(text.find(from), from.size(), to);
    };
    // One number out of range damages the whole file.
    const std::vector<std::string> damaged = {
        replaced("\"alertVolume\": 75", "\"alertVolume\": 1e400"),
        replaced("\"alertVolume\": 75", "\"alertVolume\": 12345678901234567890123"),
        replaced("\"alertVolume\": 75", "\"alertVolume\": 1.5"),
    };
    for (const auto& text : damaged) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const auto listed = hostTool({"list"});
        EXPECT_EQ(listed.exitStatus, 0);
        // A damaged file is read as the fresh state, so the volume shows 75.
        EXPECT_NE(listed.output.find("\"alertVolume\": 75"), std::string::npos);
        // Listing left the damaged file exactly as it was.
        EXPECT_EQ(readText(file), text);
    }
    // The first change moves the damaged file aside as host.json.damaged-<suffix> and writes a new
    // file.
    EXPECT_EQ(hostTool({"set", "dark-mode", "on"}).exitStatus, 0);
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        if (entry.path().filename().string().starts_with("host.json.damaged-")) {
            aside.push_back(entry.path());
        }
    }
    // There is only one such file: each damaged text overwrote the one before it, and only the
    // last was on disk when the change ran.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside.front()), damaged.back());
    EXPECT_EQ(state().preference(globalDomain, "AppleInterfaceStyle"), nlohmann::json("Dark"));
}

TEST_F(ToolTest, TextThatIsNotUtf8IsRefusedBeforeAnythingIsPrintedOrChanged) {
    // Each list holds one argument whose bytes are not valid UTF-8.
    const std::vector<std::vector<std::string>> refused = {
        {"app", "run", "com.x", "Evil\xff"},          {"app", "run", "com.\xc0\xaf", "Fine"},
        {"shortcut", "add", "Quiet \xed\xa0\x80"},    {"shortcut", "add", "Quiet", "--prints", "\xfe"},
        {"set", "desktop-picture", "/pics/\xff.jpg"}, {"notify", "app.ostrel.corvelane.cue", "st\xffrt"},
    };
    for (const auto& arguments : refused) {
        const auto result = hostTool(arguments);
        EXPECT_EQ(result.exitStatus, 2) << arguments[0];
        // Nothing is printed, not even the pid that "app run" would print.
        EXPECT_EQ(result.output, "") << arguments[0];
    }
    // No refused call created the state file.
    EXPECT_FALSE(std::filesystem::exists(file));
    // Non-ASCII text that is valid UTF-8 is accepted.
    EXPECT_EQ(hostTool({"app", "run", "com.x", "Évil ✓"}).exitStatus, 0);
}

TEST_F(ToolTest, TheMacSleepsAndWakesAndANotificationNobodyObservesIsNoError) {
    EXPECT_EQ(hostTool({"sleep"}).exitStatus, 0);
    EXPECT_TRUE(state().asleep);
    EXPECT_EQ(hostTool({"wake"}).exitStatus, 0);
    // Waking an awake Mac still returns 0 but is not counted; wakes stays 1.
    EXPECT_EQ(hostTool({"wake"}).exitStatus, 0);
    EXPECT_FALSE(state().asleep);
    EXPECT_EQ(state().wakes, 1);
    EXPECT_EQ(hostTool({"sleep", "now"}).exitStatus, 2);

    // No app is listening in the test's runtime folder, and that is not an error.
    EXPECT_EQ(hostTool({"notify", "app.ostrel.corvelane.cue", "start"}).exitStatus, 0);
    // The name alone is enough.
    EXPECT_EQ(hostTool({"notify", "app.ostrel.corvelane.cue"}).exitStatus, 0);
    EXPECT_EQ(hostTool({"notify"}).exitStatus, 2);
    // A name holding a space, too many arguments, and a line break are each refused.
    EXPECT_EQ(hostTool({"notify", "two words"}).exitStatus, 2);
    EXPECT_EQ(hostTool({"notify", "n", "a", "b"}).exitStatus, 2);
    EXPECT_EQ(hostTool({"notify", "n", "line\nbreak"}).exitStatus, 2);
}

TEST(NotifyCommand, ARefusalSaysWhatIsWrong) {
    TempDir runtime;
    std::ostringstream err;
    // The refusal message carries the "corvelane-host: notify:" prefix.
    EXPECT_EQ(runNotifyCommand({"notify", "n", "line\nbreak"}, runtime.path(), err, ""), 2);
    EXPECT_EQ(err.str(), "corvelane-host: notify: that notification holds control characters\n");
}

TEST(NotifyCommand, ANotificationTheRunningAppDidNotTakeIsAnError) {
    TempDir runtime;
    // Makes the app's private folder under the runtime folder; its socket path is where
    // runNotifyCommand connects.
    const auto folder = platform::runtime::preparePrivateFolder(runtime.path(), "app.ostrel.corvelane");
    // An app that reads the request and lets the connection go without an answer.
    const auto address = platform::runtime::unixAddress(platform::runtime::IpcServer::socketPath(folder));
    const base::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    // Accepts one connection, reads up to the newline that ends the request, then closes without
    // writing back.
    std::thread closing([&] {
        const base::UniqueFd connection(::accept(listener.get(), nullptr, nullptr));
        char byte = 0;
        while (::read(connection.get(), &byte, 1) == 1 && byte != '\n') {
        }
    });
    std::ostringstream err;
    // The connection closes with no answer, so the command returns 1.
    EXPECT_EQ(runNotifyCommand({"notify", "app.ostrel.corvelane.cue", "start"}, folder, err, ""), 1);
    // Joined before the test ends, so the thread never outlives the listener it reads by
    // reference.
    closing.join();
    EXPECT_EQ(err.str(), "corvelane-host: notify: the notification did not get through to the running app\n");
}
