#include "Foundation/AtomicFile.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Platform/Host/ActiveApp.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Host/SystemServices.hpp"
#include "Platform/Host/Workspace.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform::host;
namespace pid = emulatedPID;
using corvelane::testkit::TempDir;

namespace {

// The id of a process that has ended and been reaped.
std::int32_t endedPID() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return static_cast<std::int32_t>(child);
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The state files moved aside in `folder`, oldest name first.
std::vector<std::filesystem::path> aside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("host.json.damaged-")) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Returns once some thread is blocked waiting for the lock on `lockFile` (as the kernel lists it).
void waitForLockWaiter(const std::string& lockFile) {
    struct stat info {};
    ASSERT_EQ(::stat(lockFile.c_str(), &info), 0);
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    for (;;) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
                return;
            }
        }
        std::this_thread::yield();
    }
}

} // namespace

TEST(HostStateFile, ChangesOutliveTheHostThatMadeThem) {
    TempDir temp;
    const auto file = temp / "nested" / "host.json";
    {
        auto host = Host::backedBy(file);
        EXPECT_FALSE(std::filesystem::exists(file)); // reading alone never writes
        host->change([](HostState& state) {
            state.alertVolume = 12;
            state.setPreference(dockDomain, "autohide", nlohmann::json(true));
            state.app(pid::safari)->hidden = true;
        });
    }
    auto again = Host::backedBy(file);
    EXPECT_EQ(again->state().alertVolume, 12);
    EXPECT_EQ(again->state().preference(dockDomain, "autohide"), nlohmann::json(true));
    EXPECT_TRUE(again->state().app(pid::safari)->hidden);
    EXPECT_EQ(encodeState(decodeState(encodeState(again->state()))), encodeState(again->state()));
}

TEST(HostStateFile, AFreshMacOnDiskShowsItsOwnDesktopPicture) {
    TempDir temp;
    auto host = Host::backedBy(temp / "host.json");
    const auto own = host->state().displays.front().desktopPicture;
    ASSERT_TRUE(own.has_value());
    const auto picture = platform::media::loadPicture(*own);
    ASSERT_TRUE(picture.has_value()) << *own;
    // The display's shape, so it fills the display without cropping.
    EXPECT_EQ(picture->width() * 9, picture->height() * 16);

    // The user's choice stays until the Mac starts afresh; a Mac in memory has no disk to keep one.
    host->change([](HostState& state) { state.displays.front().desktopPicture = "/pics/dunes.jpg"; });
    EXPECT_EQ(Host::backedBy(temp / "host.json")->state().displays.front().desktopPicture, "/pics/dunes.jpg");
    host->change([&](HostState& state) { state = host->freshState(); });
    EXPECT_EQ(host->state().displays.front().desktopPicture, own);
    EXPECT_FALSE(Host::inMemory()->state().displays.front().desktopPicture);
}

TEST(HostStateFile, WhatEndedProcessesHeldIsGoneAfterACrash) {
    TempDir temp;
    const auto file = temp / "host.json";
    const auto dead = endedPID();
    const auto alive = static_cast<std::int32_t>(::getpid());
    // Loaded before the crash, this host hears of the app that comes forward after it.
    auto watching = Host::backedBy(file);
    std::vector<std::int32_t> activated;
    watching->addActivationObserver(
        [&](const std::optional<AppRecord>& app) { activated.push_back(app->pid); });
    Host::backedBy(file)->change([&](HostState& state) {
        state.powerAssertions = {{1, "PreventUserIdleDisplaySleep", 255, "old", dead},
                                 {2, "PreventUserIdleDisplaySleep", 255, "mine", alive}};
        state.displays.front().appMode = AppDisplayMode{dead, 2};
        state.apps.push_back({dead, "app.ostrel.corvelane", "Corvelane", false, ActivationPolicy::accessory,
                              false, false, true});
        state.windows.push_back({77, dead, "Corvelane", 0, base::Rect(0, 0, 9, 9), 1.0, true});
        // Its glyph, and Spotlight where the bar it drew showed it.
        state.statusItems.push_back(
            {dead, "Corvelane", std::nullopt, "", 1, true, base::Rect(2000, 0, 30, 24)});
        state.statusItems.front().frame = base::Rect(2400, 0, 30, 24);
        activateApp(state, pid::mail);
        activateApp(state, dead);
    });
    auto host = Host::backedBy(file);
    ASSERT_EQ(host->state().powerAssertions.size(), 1u);
    EXPECT_EQ(host->state().powerAssertions.front().name, "mine");
    EXPECT_FALSE(host->state().displays.front().appMode);
    EXPECT_EQ(host->state().displays.front().frame, base::Rect(0, 0, 2560, 1440));
    EXPECT_EQ(host->state().app(dead), nullptr);
    // Its items went; with nothing drawing the bar, nothing shows the others anywhere.
    EXPECT_EQ(host->state().statusItems, HostState::fresh().statusItems);
    // The ended app was active: the one active before it comes forward, whoever looks first.
    EXPECT_EQ(host->state().frontPID, pid::mail);
    EXPECT_EQ(watching->state().frontPID, pid::mail);
    EXPECT_EQ(activated, (std::vector<std::int32_t>{pid::mail}));
    // Foreign apps and windows are emulated, not processes: they stay.
    EXPECT_EQ(host->state().windows.size(), HostState::fresh().windows.size());
    EXPECT_EQ(host->state().apps.size(), HostState::fresh().apps.size());
}

// A real process (the app itself) with an emulated app's pid would take that app's place in the
// workspace, and its end would take the app with it.
TEST(HostState, NoProcessOfThisMachineCanHaveAnEmulatedAppsPid) {
    std::ifstream limit("/proc/sys/kernel/pid_max");
    std::int32_t pidMax = 0;
    ASSERT_TRUE(limit >> pidMax);
    auto state = HostState::fresh();
    state.launchApp("us.zoom.xos", "zoom.us", ActivationPolicy::regular);
    for (const auto& app : state.apps) {
        EXPECT_GE(app.pid, pidMax) << app.name.value_or("");
        EXPECT_FALSE(processIsAlive(app.pid)) << app.name.value_or("");
    }
}

// A copy of the app killed and started again at once: the killed one may not be reaped yet, may
// still be ending when the next one loads, and a process that read the file before the kill may
// write its records back later.
TEST(HostStateFile, WhatAKilledProcessHeldNeverComesBack) {
    TempDir temp;
    const auto file = temp / "host.json";
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto killed = static_cast<std::int32_t>(child);
    const auto held = [&](HostState& state) {
        state.apps.push_back({killed, "app.ostrel.corvelane", "Corvelane", false, ActivationPolicy::accessory,
                              false, false, true});
        state.windows.push_back({77, killed, "Corvelane", 0, base::Rect(0, 0, 9, 9), 1.0, true});
        state.hotKeys.push_back({1, 0x100, killed, "Corvelane", 0, 1, true});
    };
    const auto holds = [&](const HostState& state) {
        const auto window = [](const auto& w) { return w.number == 77; };
        const auto key = [&](const auto& k) { return k.ownerPID == killed; };
        return state.app(killed) != nullptr ||
               std::any_of(state.windows.begin(), state.windows.end(), window) ||
               std::any_of(state.hotKeys.begin(), state.hotKeys.end(), key);
    };

    // Loaded while it runs; it ends before the next change, which drops what it held.
    auto running = Host::backedBy(file);
    running->change(held);
    ASSERT_TRUE(holds(running->state()));
    ::kill(child, SIGKILL);
    // Ended, not reaped yet: it still answers kill(), but it is gone.
    while (::waitid(P_PID, static_cast<id_t>(child), nullptr, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    EXPECT_FALSE(processIsAlive(killed));
    EXPECT_TRUE(processIsAlive(static_cast<std::int32_t>(::getpid())));
    running->change([](HostState& state) { state.alertVolume = 3; });
    EXPECT_FALSE(holds(Host::backedBy(file)->state()));

    // Written back by a process that read them before the kill: a host reloading the file drops them.
    HostState stale = running->state();
    held(stale);
    ASSERT_TRUE(base::writeFileAtomically(file, encodeState(stale).dump()));
    EXPECT_FALSE(holds(running->state()));
    EXPECT_EQ(running->state().alertVolume, 3);
    ::waitpid(child, nullptr, 0);
}

TEST(HostStateFile, ADamagedFileLoadsAsAFreshMacAndIsMovedAsideBeforeItIsReplaced) {
    TempDir temp;
    const auto file = temp / "host.json";
    const std::string damaged = "{\"apps\": 3}";
    std::ofstream(file) << damaged;
    auto host = Host::backedBy(file);
    EXPECT_EQ(host->state().apps.size(), HostState::fresh().apps.size());
    EXPECT_EQ(readText(file), damaged);

    host->change([](HostState& state) { state.alertVolume = 5; });
    const auto asideFiles = aside(temp.path());
    ASSERT_EQ(asideFiles.size(), 1u);
    EXPECT_EQ(readText(asideFiles.front()), damaged);
    EXPECT_EQ(Host::backedBy(file)->state().alertVolume, 5);

    // Damage from outside while running: what the host knows stays, and the damage is kept too.
    std::ofstream(file) << "{ half written";
    EXPECT_EQ(host->state().alertVolume, 5);
    host->change([](HostState& state) { state.alertVolume = 6; });
    EXPECT_EQ(aside(temp.path()).size(), 2u);
    EXPECT_EQ(Host::backedBy(file)->state().alertVolume, 6);
}

TEST(HostStateFile, AChangeWaitingForTheLockKeepsWhatAnotherProcessWroteMeanwhile) {
    TempDir temp;
    const auto file = temp / "host.json";
    const auto lockFile = file.string() + ".lock";
    // "Another process" holds the lock while a host starts and changes the missing file.
    const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::thread starting([&] { Host::backedBy(file)->change([](HostState& s) { s.alertVolume = 10; }); });
    waitForLockWaiter(lockFile);

    auto other = HostState::fresh();
    other.setPreference(globalDomain, "AppleInterfaceStyle", nlohmann::json("Dark"));
    ASSERT_TRUE(base::writeFileAtomically(file, encodeState(other).dump(2)));
    ::flock(held, LOCK_UN);
    ::close(held);
    starting.join();

    const auto state = Host::backedBy(file)->state();
    EXPECT_EQ(state.preference(globalDomain, "AppleInterfaceStyle"), nlohmann::json("Dark"));
    EXPECT_EQ(state.alertVolume, 10);
}

TEST(HostStateFile, WrittenByteForByteAsBefore) {
    auto state = HostState::fresh();
    AppRecord helper;
    helper.pid = 610;
    helper.policy = ActivationPolicy::accessory;
    helper.refusesHide = true;
    state.apps.push_back(helper);
    WindowRecord bare;
    bare.number = 2000;
    bare.ownerPID = 610;
    state.windows.push_back(bare);
    state.displays.front().appMode = AppDisplayMode{610, 2};
    state.displays.front().desktopPicture = "/pics/dunes.jpg";
    AudioDeviceRecord usb;
    usb.id = 81;
    usb.name = "USB Mic";
    usb.running = true;
    state.audioDevices.push_back(usb);
    state.powerAssertions.push_back({1, "NoIdleSleepAssertion", 255, "keep", 610});
    state.shortcuts.push_back({"Quiet", true, ShortcutOutput::text, "Do Not Disturb", 3});
    state.automation["com.example.other"] = AutomationGrant::denied;
    state.setPreference("com.example.prefs", "nested", nlohmann::json::parse(R"({"a": [1, 2.5, "x"]})"));
    state.accessibilityTrusted = true;
    state.doNotDisturb = true;

    const auto golden = readText(HOST_GOLDEN_FILE);
    EXPECT_EQ(base::jsoncodec::dumpStrict(encodeState(state), 2), golden);
    const auto decoded = decodeState(*base::jsoncodec::parse<nlohmann::json>(golden));
    EXPECT_EQ(base::jsoncodec::dumpStrict(encodeState(decoded), 2), golden);
}

TEST(HostStateFile, AnUnknownCaseIsRefusedNamingItsField) {
    const auto golden = *base::jsoncodec::parse<nlohmann::json>(readText(HOST_GOLDEN_FILE));
    const std::vector<std::pair<nlohmann::json::json_pointer, std::string>> cases = {
        {"/apps/0/policy"_json_pointer, "\"policy\": unknown case \"background\""},
        {"/shortcuts/0/output"_json_pointer, "\"output\": unknown case \"background\""},
        {"/automation/com.apple.systemevents"_json_pointer,
         "\"com.apple.systemevents\": unknown case \"background\""},
    };
    for (const auto& [where, message] : cases) {
        auto json = golden;
        ASSERT_TRUE(json.contains(where)) << where.to_string();
        json[where] = "background";
        try {
            decodeState(json);
            ADD_FAILURE() << where.to_string() << " was read";
        } catch (const base::DecodeError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// What a process that only looks at the Mac sees: the Mac as kept, as a backed host would load
// it, while nothing it does reaches the disk.
TEST(HostStateFile, ACopyShowsTheMacAsKeptAndWritesNothing) {
    TempDir temp;
    const auto file = temp / "host.json";
    const auto dead = endedPID();
    Host::backedBy(file)->change([&](HostState& state) {
        state.alertVolume = 12;
        state.windows.push_back({77, dead, "Corvelane", 0, base::Rect(0, 0, 9, 9), 1.0, true});
    });
    const auto kept = readText(file);
    const auto copy = Host::copyOf(file);
    EXPECT_EQ(copy->state().alertVolume, 12);
    EXPECT_EQ(copy->state().windows, Host::backedBy(file)->state().windows);
    EXPECT_EQ(copy->state().windows.size(), HostState::fresh().windows.size());
    copy->change([](HostState& state) { state.alertVolume = 3; });
    EXPECT_EQ(copy->state().alertVolume, 3);
    EXPECT_EQ(readText(file), kept);

    // Never kept, or damaged: the fresh Mac a backed host starts from, and still nothing written.
    const auto never = temp / "nested" / "host.json";
    const auto unkept = encodeState(Host::copyOf(never)->state());
    EXPECT_FALSE(std::filesystem::exists(temp / "nested"));
    EXPECT_EQ(unkept, encodeState(Host::backedBy(never)->state()));
    std::ofstream(file) << "{ half written";
    EXPECT_EQ(Host::copyOf(file)->state().alertVolume, HostState::fresh().alertVolume);
    EXPECT_EQ(readText(file), "{ half written");
    EXPECT_TRUE(aside(temp.path()).empty());
}

TEST(HostStateFile, AnEditThatThrowsChangesNothing) {
    auto host = Host::inMemory();
    EXPECT_THROW(host->change([](HostState& state) {
        state.alertVolume = 1;
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    EXPECT_EQ(host->state().alertVolume, 75);
}

TEST(HostStateFile, LocationFollowsTheOverride) {
    EXPECT_EQ(Host::stateFile(std::nullopt, "/home/u/.local/state"),
              "/home/u/.local/state/corvelane-host/host.json");
    EXPECT_EQ(Host::stateFile(std::string(""), "/s"), "/s/corvelane-host/host.json");
    EXPECT_EQ(Host::stateFile(std::string("/tmp/mac.json"), "/s"), "/tmp/mac.json");
}

TEST(HostFaults, ApplyByDetailAndWearOff) {
    auto host = Host::inMemory();
    Workspace workspace(*host);
    host->injectFault(HostCall::setHidden, {-1, std::nullopt, 2}, "hide");
    EXPECT_FALSE(workspace.setHidden(pid::safari, true));
    EXPECT_FALSE(workspace.setHidden(pid::safari, false)); // already visible: nothing to do
    EXPECT_FALSE(workspace.setHidden(pid::safari, true));
    EXPECT_TRUE(workspace.setHidden(pid::safari, true)); // the fault wore off after two calls
    EXPECT_TRUE(host->state().app(pid::safari)->hidden);
    EXPECT_EQ(host->callCount(HostCall::setHidden), 4u);
    EXPECT_EQ(host->calls().back(), (CallRecord{HostCall::setHidden, "hide"}));
}

TEST(HostCallLog, KeepsTheLatestCallsAndCountsEveryOne) {
    auto host = Host::inMemory();
    Workspace workspace(*host);
    const auto total = Host::callLogLimit + 500;
    for (std::size_t i = 0; i < total; ++i) {
        workspace.runningApplication(static_cast<std::int32_t>(i));
    }
    workspace.setHidden(pid::safari, true);
    ASSERT_EQ(host->calls().size(), Host::callLogLimit);
    // The oldest calls went first; the latest are all there, in order.
    EXPECT_EQ(host->calls().front(), (CallRecord{HostCall::runningApplication, std::to_string(501)}));
    EXPECT_EQ(host->calls()[host->calls().size() - 2],
              (CallRecord{HostCall::runningApplication, std::to_string(total - 1)}));
    EXPECT_EQ(host->calls().back(), (CallRecord{HostCall::setHidden, "hide"}));
    EXPECT_EQ(host->callCount(HostCall::runningApplication), total);
    EXPECT_EQ(host->callCount(HostCall::setHidden), 1u);

    host->clearCalls();
    EXPECT_TRUE(host->calls().empty());
    EXPECT_EQ(host->callCount(HostCall::runningApplication), 0u);
}

TEST(HostWorkspace, HidingRefusedByTheAppAndOpeningApps) {
    auto host = Host::inMemory();
    Workspace workspace(*host);
    host->change([](HostState& state) { state.app(pid::mail)->refusesHide = true; });
    EXPECT_FALSE(workspace.setHidden(pid::mail, true));
    EXPECT_FALSE(host->state().app(pid::mail)->hidden);

    EXPECT_TRUE(workspace.openApplication(std::string(screenSaverEnginePath)));
    EXPECT_FALSE(workspace.openApplication("/Applications/Other.app"));
    EXPECT_EQ(host->state().screenSaverStarts, 1);
    host->injectFault(HostCall::openApplication);
    EXPECT_FALSE(workspace.openApplication(std::string(screenSaverEnginePath)));
}

TEST(HostWorkspace, WhenTheActiveAppHidesTheAppActiveBeforeItComesForward) {
    auto host = Host::inMemory();
    Workspace workspace(*host);
    std::vector<std::int32_t> activated;
    host->addActivationObserver([&](const std::optional<AppRecord>& app) { activated.push_back(app->pid); });
    // Last active, most recent first: Mail, Slack, Safari, Finder. An accessory app is never
    // brought forward, and an app never active comes after every other.
    std::int32_t helper = 0, newcomer = 0;
    host->change([&](HostState& state) {
        helper = state.launchApp("com.example.helper", "Helper", ActivationPolicy::accessory);
        newcomer = state.launchApp("com.example.new", "New", ActivationPolicy::regular);
    });
    host->activate(pid::slack);
    host->activate(helper);
    host->activate(pid::mail);
    host->activate(pid::mail); // already active: no news
    activated.clear();

    EXPECT_TRUE(workspace.setHidden(pid::safari, true)); // not the active app: Mail stays
    EXPECT_TRUE(workspace.setHidden(pid::mail, true));
    EXPECT_TRUE(workspace.setHidden(pid::slack, true));
    EXPECT_TRUE(workspace.setHidden(pid::finder, true));
    EXPECT_EQ(activated, (std::vector<std::int32_t>{pid::slack, pid::finder, newcomer}));
    EXPECT_TRUE(workspace.setHidden(newcomer, true));
    // None is left but Finder, which comes back.
    EXPECT_EQ(host->state().frontPID, pid::finder);
    EXPECT_FALSE(host->state().app(pid::finder)->hidden);
    EXPECT_EQ(activated.back(), pid::finder);
}

TEST(HostWorkspace, TheShortcutsAppRunsOnceAndComesToTheFrontWithItsWindow) {
    auto host = Host::inMemory();
    Workspace workspace(*host);
    std::vector<std::optional<std::string>> activated;
    host->addActivationObserver([&](const std::optional<AppRecord>& app) { activated.push_back(app->name); });
    const auto shortcutsApps = [&] {
        std::vector<AppRecord> found;
        for (const auto& app : host->state().apps) {
            if (app.bundleID == shortcutsBundleID) {
                found.push_back(app);
            }
        }
        return found;
    };

    ASSERT_TRUE(workspace.openApplication(std::string(shortcutsAppPath)));
    ASSERT_EQ(shortcutsApps().size(), 1u);
    const std::int32_t pid = shortcutsApps()[0].pid;
    EXPECT_EQ(host->state().frontPID, pid);
    EXPECT_EQ(activated, (std::vector<std::optional<std::string>>{"Shortcuts"}));
    // Its window, in front of the other apps' and in the middle of the display.
    const auto& windows = host->state().windows;
    const auto frontWindow = [&] {
        return *std::find_if(windows.begin(), windows.end(),
                             [](const WindowRecord& w) { return w.layer == 0; });
    };
    const WindowRecord window = frontWindow();
    EXPECT_EQ(window.ownerPID, pid);
    EXPECT_EQ(window.bounds, base::Rect(900, 460, 760, 520));

    // Opened again after another app came forward and it was hidden: the same app and window,
    // in front again.
    workspace.setHidden(pid, true);
    host->activate(pid::safari);
    ASSERT_TRUE(workspace.openApplication(std::string(shortcutsAppPath)));
    ASSERT_EQ(shortcutsApps().size(), 1u);
    EXPECT_FALSE(shortcutsApps()[0].hidden);
    EXPECT_EQ(host->state().frontPID, pid);
    EXPECT_EQ(frontWindow().number, window.number);
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [pid](const WindowRecord& w) { return w.ownerPID == pid; }),
              1);
}

TEST(HostPermissions, AutomationAnswers) {
    auto host = Host::inMemory();
    Permissions permissions(*host);
    EXPECT_EQ(permissions.determinePermissionToAutomate(systemEventsBundleID),
              errAEEventWouldRequireUserConsent);
    EXPECT_EQ(permissions.determinePermissionToAutomate("com.example.unknown"),
              errAEEventWouldRequireUserConsent);
    host->change([](HostState& state) {
        state.automation[std::string(systemEventsBundleID)] = AutomationGrant::denied;
    });
    EXPECT_EQ(permissions.determinePermissionToAutomate(systemEventsBundleID), errAEEventNotPermitted);
    EXPECT_FALSE(permissions.isProcessTrusted());
}

TEST(HostActivation, ObserversAreToldOutsideTheStateLock) {
    // An activation made by another process reaches this one while it changes the state; the
    // observer must be free to change the state in turn (the lock is not held while it runs).
    TempDir temp;
    const auto file = temp / "host.json";
    auto host = Host::backedBy(file);
    std::vector<bool> lockFree;
    host->addActivationObserver([&](const std::optional<AppRecord>&) {
        const int descriptor = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        lockFree.push_back(descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    });
    Host::backedBy(file)->activate(pid::slack);
    host->change([](HostState& state) { state.alertVolume = 3; });
    Host::backedBy(file)->activate(pid::mail);
    host->state();
    EXPECT_EQ(lockFree, (std::vector<bool>{true, true}));
    EXPECT_EQ(host->state().frontPID, pid::mail);
    EXPECT_EQ(host->state().alertVolume, 3);
}

TEST(HostActivation, AnotherProcesssActivationIsPostedToTheRunLoop) {
    // Found inside a state() or change() call, the activation must not run its observer there
    // (in the middle of a window-list snapshot or a Director step): it waits for the run loop.
    TempDir temp;
    const auto file = temp / "host.json";
    auto host = Host::backedBy(file);
    platform::runtime::ManualScheduler loop;
    host->setNotificationQueue([&](std::function<void()> task) { loop.post(std::move(task)); });
    std::vector<std::int32_t> told;
    bool insideCall = false;
    host->addActivationObserver([&](const std::optional<AppRecord>& app) {
        EXPECT_FALSE(insideCall);
        told.push_back(app ? app->pid : 0);
        host->change([](HostState& state) { state.alertVolume = 9; }); // free to change the state
    });

    Host::backedBy(file)->activate(pid::slack);
    insideCall = true;
    EXPECT_EQ(host->state().frontPID, pid::slack);
    host->change([](HostState& state) { state.alertVolume = 3; });
    insideCall = false;
    EXPECT_TRUE(told.empty());
    loop.runPending();
    EXPECT_EQ(told, (std::vector<std::int32_t>{pid::slack}));
    EXPECT_EQ(host->state().alertVolume, 9);

    // This process's own activations arrive the same way; none is told once the host is gone.
    host->activate(pid::mail);
    EXPECT_EQ(told.size(), 1u);
    loop.runPending();
    EXPECT_EQ(told, (std::vector<std::int32_t>{pid::slack, pid::mail}));
    host->activate(pid::safari);
    host.reset();
    loop.runPending();
    EXPECT_EQ(told.size(), 2u);
}

TEST(HostPower, EveryWakeIsToldOnceWhetherMadeHereOrNoticedInAnotherProcesssChange) {
    TempDir temp;
    const auto file = temp / "host.json";
    auto host = Host::backedBy(file);
    using Event = Host::PowerEvent;
    std::vector<Event> told;
    host->addPowerObserver([&](Event event) { told.push_back(event); });

    host->sleep();
    host->sleep();
    host->wake();
    host->wake();
    EXPECT_EQ(told, (std::vector<Event>{Event::willSleep, Event::didWake}));
    EXPECT_FALSE(host->state().asleep);
    EXPECT_EQ(host->state().wakes, 1);

    struct Case {
        std::vector<std::string> otherProcess; // what another process does between two looks
        std::vector<Event> told;
    };
    const std::vector<Case> cases = {
        {{"sleep"}, {Event::willSleep}},
        {{"wake"}, {Event::didWake}},
        {{"sleep", "wake"}, {Event::didWake}}, // a sleep not seen still ends in a wake
        {{"sleep", "wake", "sleep"}, {Event::didWake, Event::willSleep}},
        {{"reset"}, {Event::didWake}}, // a fresh Mac is awake
        {{"wake"}, {}},
    };
    for (const auto& c : cases) {
        const auto other = Host::backedBy(file);
        for (const auto& step : c.otherProcess) {
            if (step == "sleep") {
                other->sleep();
            } else if (step == "wake") {
                other->wake();
            } else {
                other->change([](HostState& state) { state = HostState::fresh(); });
            }
        }
        told.clear();
        host->state();
        EXPECT_EQ(told, c.told) << c.otherProcess.size() << " steps ending in " << c.otherProcess.back();
    }
}
