#pragma once

#include "Foundation/Geometry.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Media/Picture.hpp"
#include "Support/TempDir.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace corvelane::testkit {

// The built Corvelane.app run for real as a user's live app, started as scripts/run starts it:
// no variable of ours at all, only a home, XDG folders and a runtime folder in a temporary folder,
// and no display (so headless). The emulated Mac's state lies where the app and corvelane-host
// look by default ($XDG_STATE_HOME/corvelane-host/host.json). The Mac has the two Do Not Disturb
// shortcuts (added with corvelane-host) and a call app that is not sharing yet; the settings turn
// every change of the plan on (with the menu-bar divider) and start shows by hand without a
// countdown. Other processes (corvelane-host, a second Corvelane) run in the same environment.
class LiveAppRig {
public:
    LiveAppRig();
    ~LiveAppRig();
    LiveAppRig(const LiveAppRig&) = delete;
    LiveAppRig& operator=(const LiveAppRig&) = delete;

    // How long to wait for a state the app is on its way to. A wait ends as soon as the state is
    // there, so this is what only a state that never comes costs; it holds on a machine loaded far
    // past its cores, where the sync of one journal write may take seconds.
    static constexpr double settleTime = 60;

    // Makes a copy of the built bundle in the rig's folder as a maker's build is: its Info.plist
    // names the update feed at `feedURL`. Every later launch() starts that copy.
    void installMakersBuild(const std::string& feedURL);
    // Starts the app; `environment` adds or replaces variables (its XDG_RUNTIME_DIR is where
    // waitUntilLive() looks for the app's socket).
    pid_t launch(const std::vector<std::string>& arguments = {},
                 const std::map<std::string, std::string>& environment = {});
    // Until the running app has gone live (its recovery done, its hotkeys registered).
    bool waitUntilLive(pid_t pid, double timeout = settleTime);
    void signal(int sig);
    // The app's exit status (or 128 + the signal that ended it); absent when it is still running
    // after `timeout` seconds.
    std::optional<int> waitForExit(double timeout = settleTime);
    pid_t pid() const { return pid_; }
    // What the copy launched last has written to its standard output and error so far.
    std::string output() const;
    // Waits for a copy that a later launch() took the place of (one killed and not reaped yet).
    void reap(pid_t earlier);

    // Runs another process in the app's environment (with `extra` variables) and waits for it;
    // its exit status, and in `output` what it wrote. One still running after `timeout` seconds
    // is killed (128 + SIGKILL), so a copy that should have ended never holds the test up; by
    // default longer than a sender's start and its 30 s wait for the app's answer together.
    int run(const std::string& executable, const std::vector<std::string>& arguments,
            std::string* output = nullptr, const std::map<std::string, std::string>& extra = {},
            double timeout = settleTime);
    // The same in two steps, for processes that run side by side: one started, and not waited for yet.
    struct Child {
        pid_t pid = -1;
        std::filesystem::path output;
    };
    Child start(const std::string& executable, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& extra = {});
    int finish(const Child& child, std::string* output = nullptr, double timeout = 30);
    // Starts `count` copies of a process in the app's environment at once and waits for each to
    // end by itself, however long so many take to start; their exit statuses, in the order they
    // were started (128 + SIGKILL for one killed as hung, still running after ten minutes), and
    // what each said in `outputs` when given.
    std::vector<int> runAtOnce(const std::string& executable, const std::vector<std::string>& arguments,
                               int count, std::vector<std::string>* outputs = nullptr);
    // corvelane-host with these arguments; its first line of output.
    std::string host(const std::vector<std::string>& arguments);
    // `text` piped into corvelane-host pbcopy: on the emulated Mac's pasteboard, as a person puts it.
    void pbcopy(const std::string& text);
    // The call app's share frame, on and off.
    void startSharing();
    void stopSharing();

    // What assistive software reads of the running app through corvelane-host, in its order: the
    // elements of its windows, front to back, then its menus' titles and status items.
    struct Element {
        std::string role;
        std::string label;
        std::string value;
        base::Rect frame;
        bool enabled = true;
    };
    std::vector<Element> elements();
    // The frame of the first element with that role and label; none when there is none.
    std::optional<base::Rect> element(const std::string& role, const std::string& label);
    // The same, once it is there; none when it never comes.
    std::optional<base::Rect> waitForElement(const std::string& role, const std::string& label);
    // A click in the middle of `frame`, as corvelane-host makes it.
    void clickOn(const base::Rect& frame);
    // ⌘, with the app in front: the settings window's frame once it shows (empty if it never does).
    base::Rect openSettings();
    // The same, then a click on its tab labelled `tab`; the window's frame, none when the window or
    // the tab never shows.
    std::optional<base::Rect> openSettingsOn(const std::string& tab);
    // The app's window at `layer` (the dropdown's is the pop-up menu level, 101), with this width
    // when one is given, as the window list holds it; absent while there is none.
    std::optional<base::Rect> ourWindow(std::int64_t layer, std::optional<double> width = std::nullopt);
    // Where the app's status item is in the menu bar, as assistive software reads it; absent while
    // the app shows none.
    std::optional<base::Rect> statusItemFrame();
    // A status item as `corvelane-host list` gives it, with its title and frame: by its autosave
    // name, the app's glyph unless another is named (another app's, or the running app's own);
    // null while there is none.
    nlohmann::json listedStatusItem(const std::string& autosaveName = "CorvelaneMain");
    // Where that list says the item shows; absent while it shows nowhere.
    std::optional<base::Rect> listedFrame(const std::string& autosaveName);
    // Switches the main display to its mode of that size with corvelane-host, as a person would;
    // false when it has none.
    bool pickDisplayMode(int width, int height);

    // The screen as `corvelane-host screenshot` takes it, kept in the screen gallery as `name`, at
    // one pixel per point.
    std::optional<platform::media::Picture> screenshot(const std::string& name);
    // Whether `picture`, a screenshot, shows the close button of the titled window at `frame` lit
    // red: the window is drawn over whatever lies there, as the key window of this app or as the
    // active app's frontmost window.
    bool closeButtonLit(const platform::media::Picture& picture, const base::Rect& frame);
    // Lines of the app's socket (such as "click 330 12" or "key escape") sent at once, on one
    // connection, so no process starts between them and what the app does in a few seconds (a
    // countdown) still lies ahead after the last; the app acts on them in that order, one straight
    // after another. Whether each was answered "ok".
    bool actAtOnce(const std::vector<std::string>& requests);
    // The same, taken by the app straight after it has acted on `request` (a line of its socket,
    // such as "scroll 330 400 40"): both go to it at once, so no process starts between them and
    // what fades soon after (a scroller) is still there. None when either is not answered "ok".
    std::optional<platform::media::Picture> screenshotRightAfter(const std::string& request,
                                                                 const std::string& name);
    // The app's elements as it reads them straight after acting on `requests`, all sent at once
    // (what a few seconds' countdown shows is then seen before it runs out). None when any line is
    // not answered "ok".
    std::optional<std::vector<Element>> elementsRightAfter(std::vector<std::string> requests);

    // The emulated Mac as the state file holds it now.
    const platform::host::HostState& state();
    // Keeps `value` under `key` in the preference domain `domain` of the emulated Mac, as
    // `defaults write` does on a Mac (for an app that is not running).
    void setPreference(const std::string& domain, const std::string& key, const nlohmann::json& value);
    // What a person would notice of the Mac: the state without this app's own records (its app,
    // windows, menu-bar items, hot keys, power assertions), the call app's share frame and the
    // order the apps were last active in.
    nlohmann::json userVisible();

    std::filesystem::path support() const { return root_ / "data/Corvelane"; }
    // The socket of the app last launched, in its runtime folder.
    std::filesystem::path appSocket() const { return runtime_ / "app.ostrel.corvelane/ipc.sock"; }
    // The connections to that socket that the app has open or has yet to take (a copy held still
    // takes none), as the kernel lists them.
    int connectionsToApp() const;
    // A private runtime folder `name` in the rig's folder ("runtime" is the one launches use
    // unless told otherwise), made on first use.
    std::filesystem::path runtimeDir(const std::string& name) const;
    // Where the app and corvelane-host keep the emulated Mac when nothing says otherwise.
    std::filesystem::path stateFile() const { return root_ / "state/corvelane-host/host.json"; }
    bool journalExists() const;
    nlohmann::json runSheets() const;

    static bool waitUntil(const std::function<bool()>& done, double timeout);

    // Counts the app's writes of journal.json (each one an atomic replacement) from now on.
    void watchJournal();
    // Until `count` writes have been seen since watchJournal(); false after `timeout` seconds.
    bool waitForJournalWrites(int count, double timeout = settleTime);

    std::int32_t callApp = 0;
    std::optional<std::int64_t> shareFrame;

private:
    std::vector<std::string> environment(const std::map<std::string, std::string>& extra) const;
    // Where the screen gallery keeps `name`, its folder made.
    static std::filesystem::path galleryFile(const std::string& name);
    // The elements in the text that `corvelane-host elements` prints.
    static std::vector<Element> parseElements(const std::string& output);

    TempDir root_;
    std::string app_ = CORVELANE_APP;
    std::shared_ptr<platform::host::Host> mac_;
    pid_t pid_ = -1;
    std::filesystem::path runtime_;
    std::filesystem::path log_;
    int journalWatch_ = -1;
    int journalWrites_ = 0;
    int children_ = 0;
};

} // namespace corvelane::testkit
