/*
 * Sets up a private folder tree for one test, seeds a host state with two shortcuts and a running
 * call app, and launches the app bundle with an environment stripped of the tester's own variables
 * and pointed at those folders. Tests then drive the app through the corvelane-host tool, run as a
 * child whose first output line is returned, and through the app's socket, and read results back
 * from the host state, the element listing, the journal's inotify events and the run sheets.
 * Nearly every wait builds on waitUntil's 20 ms polling. The app in pid_ is killed and reaped on
 * destruction unless waitForExit already collected it.
 */
#include "LiveAppRig.hpp"

#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "RawSocket.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Declared by hand because environment() walks the process's own variables and no standard header
// included here declares it.
extern char** environ;

namespace corvelane::testkit {

namespace {

using Clock = std::chrono::steady_clock;

// Starts a child with stdin from `input`, stdout and stderr both in `output`, and exactly the
// given environment; throws if the child cannot be started.
pid_t spawn(const std::string& executable, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::filesystem::path& output,
            const std::filesystem::path& input = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so stderr is duplicated only after descriptor 1 already names the
    // log file, and both streams land in one file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The strings stay owned by the caller's vectors for the whole call; posix_spawn copies what
    // it needs, so the const_casts are never written through.
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    // Not posix_spawnp, so `executable` must be a path rather than a name to look up in PATH.
    const int failed = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + executable);
    }
    return pid;
}

// Whether the process on the socket answers a request: a notification nobody observes, taken
// only once the app has finished launching (its socket opens while it starts).
bool answers(const std::filesystem::path& socket) {
    // A negative descriptor means nothing is listening yet, which counts as not answering.
    const int fd = connectAndWrite(socket, "notification rig.probe\n");
    if (fd < 0) {
        return false;
    }
    const bool answered = answerOn(fd, 1000) == "ok";
    ::close(fd);
    return answered;
}

// Shell convention: a normal exit gives its code, a death by signal gives 128 plus the signal, so
// SIGKILL (9) reads as 137.
int statusOf(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// The children's exit statuses; those still running after `timeout` seconds are killed.
std::vector<int> waitForAll(const std::vector<pid_t>& children, double timeout) {
    // One slot per child, filled once that child is reaped, so each pid is waited on at most once
    // successfully.
    std::vector<std::optional<int>> statuses(children.size());
    const auto reap = [&](int flags) {
        bool all = true;
        for (std::size_t i = 0; i < children.size(); ++i) {
            int raw = 0;
            pid_t reaped = 0;
            // Already-reaped children are skipped, leaving `reaped` at 0; a call interrupted by a
            // signal is retried, while WNOHANG on a running child returns 0 and leaves the slot
            // empty.
            while (!statuses[i] && (reaped = ::waitpid(children[i], &raw, flags)) < 0 && errno == EINTR) {
            }
            if (reaped == children[i]) {
                statuses[i] = statusOf(raw);
            }
            all = all && statuses[i].has_value();
        }
        return all;
    };
    // Polls without blocking until every child is reaped; only on timeout are the stragglers sent
    // SIGKILL and then waited for with a blocking reap.
    if (!LiveAppRig::waitUntil([&] { return reap(WNOHANG); }, timeout)) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (!statuses[i]) {
                ::kill(children[i], SIGKILL);
            }
        }
        reap(0);
    }
    std::vector<int> result;
    for (const auto& status : statuses) {
        // A child that could not be reaped even then reports as killed, 137.
        result.push_back(status.value_or(128 + SIGKILL));
    }
    return result;
}

std::string firstLine(const std::string& text) {
    // Without a newline find gives npos and the whole text comes back; "42\nmore" gives "42".
    return text.substr(0, text.find('\n'));
}

// The settings every run starts with.
StageSettings everythingOn() {
    // Saved by the constructor to support()/settings.json, so every launch reads the same settings
    // unless a test overwrites them first.
    StageSettings settings;
    settings.plan = StagePlan{true, true, true, true, true, true, true, true, true, std::nullopt};
    settings.menuBarDivider = true;
    settings.countdown = false;
    return settings;
}

} // namespace

LiveAppRig::LiveAppRig() {
    // Each folder stands in for one of the user's folders in environment(); create_directories
    // does nothing for folders that already exist.
    for (const char* folder : {"home", "data", "config", "state", "cache", "logs"}) {
        std::filesystem::create_directories(root_ / folder);
    }
    // Created with mode 0700, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    runtimeDir("runtime");
    // The rig keeps its own view of the state file that the host tool and the app also read and
    // write.
    mac_ = platform::host::Host::backedBy(stateFile());
    host({"shortcut", "add", "Corvelane Quiet On", "--sets", "on", "--prints", "previous-focus"});
    host({"shortcut", "add", "Corvelane Quiet Off", "--sets", "off"});
    // The tool's first output line must be a bare number, or stoi throws; that number later owns
    // the share frame and is what userVisible filters on.
    callApp = std::stoi(host({"app", "run", "us.zoom.xos", "zoom.us"}));
    SettingsFile::save(everythingOn(), support() / "settings.json");
}

LiveAppRig::~LiveAppRig() {
    // Only the launched app is cleaned up here; children from start() are reaped by finish() or
    // left to the test.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (journalWatch_ >= 0) {
        ::close(journalWatch_);
    }
}

void LiveAppRig::watchJournal() {
    if (journalWatch_ < 0) {
        // Created lazily and non-blocking, watching the support folder for files renamed into it
        // or closed after writing.
        journalWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(journalWatch_, support().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    // Forget what came before.
    alignas(inotify_event) char buffer[4096];
    // With the descriptor non-blocking, read fails with EAGAIN once the queue is empty, ending the
    // drain, so only events after this call count.
    while (::read(journalWatch_, buffer, sizeof buffer) > 0) {
    }
    journalWrites_ = 0;
}

// Must follow watchJournal(); the count accumulates across calls until the next watchJournal, so
// waiting for 2 after seeing 1 needs just one more write.
bool LiveAppRig::waitForJournalWrites(int count, double timeout) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    alignas(inotify_event) char buffer[4096];
    while (journalWrites_ < count) {
        // The time left is recomputed each pass so several reads still share one deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{journalWatch_, POLLIN, 0};
        // Checked before polling because a negative timeout would make poll wait forever; an error
        // or timeout both give false.
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        const ssize_t n = ::read(journalWatch_, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // The store replaces the file through a rename; a plain write counts too.
            if (event->len > 0 && std::string(event->name) == "journal.json") {
                ++journalWrites_;
            }
            // Each event is its header followed by `len` bytes of padded name, so the next one
            // starts right after them.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return true;
}

// Returns NAME=value entries sorted by name, built from this process's variables with the
// app-specific, display, home and XDG ones removed and the rig's folders put in their place.
std::vector<std::string> LiveAppRig::environment(const std::map<std::string, std::string>& extra) const {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        const std::string name = text.substr(0, equals);
        // No switch of ours (nor the test-run marker), no display of the machine's own, no folder
        // of the user's own: the bundle starts as scripts/run starts it.
        if (name.rfind("CORVELANE_", 0) == 0 || name == "XCTestConfigurationFilePath" || name == "DISPLAY" ||
            name == "HOME" || name.rfind("XDG_", 0) == 0 || equals == std::string::npos) {
            continue;
        }
        variables[name] = text.substr(equals + 1);
    }
    variables["HOME"] = (root_ / "home").string();
    variables["XDG_DATA_HOME"] = (root_ / "data").string();
    variables["XDG_CONFIG_HOME"] = (root_ / "config").string();
    variables["XDG_STATE_HOME"] = (root_ / "state").string();
    variables["XDG_CACHE_HOME"] = (root_ / "cache").string();
    variables["XDG_RUNTIME_DIR"] = (root_ / "runtime").string();
    // Applied last, so a test can override any variable, including the folders just set.
    for (const auto& [name, value] : extra) {
        variables[name] = value;
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
        result.push_back(name + "=" + value);
    }
    return result;
}

// Safe to call again: existing folders are kept and only their mode is reset to 0700.
std::filesystem::path LiveAppRig::runtimeDir(const std::string& name) const {
    const auto folder = root_ / name;
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

void LiveAppRig::installMakersBuild(const std::string& feedURL) {
    namespace fs = std::filesystem;
    // Three parents up from the executable: ".../Corvelane.app/Contents/MacOS/Corvelane" gives
    // ".../Corvelane.app".
    const fs::path built = fs::path(CORVELANE_APP).parent_path().parent_path().parent_path();
    const fs::path copy = root_ / "Applications/Corvelane.app";
    fs::create_directories(copy.parent_path());
    fs::copy(built, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path plist = copy / "Contents/Info.plist";
    auto text = base::readWholeFile(plist).value_or("");
    // The last closing dict tag ends the plist's top-level dictionary, so the new key is inserted
    // as its final entry.
    const auto end = text.rfind("</dict>");
    if (end == std::string::npos) {
        throw std::runtime_error("no dictionary in " + plist.string());
    }
    text.insert(end, "\t<key>OstrelUpdateFeedURL</key>\n\t<string>" + feedURL + "</string>\n");
    if (!base::writeFileAtomically(plist, text)) {
        throw std::runtime_error("cannot write " + plist.string());
    }
    // From here on launch() starts the copy rather than the built bundle.
    app_ = (copy / "Contents/MacOS/Corvelane").string();
}

pid_t LiveAppRig::launch(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& extra) {
    // Shared by every rig in the test process, so each launch gets its own log, app-1.txt,
    // app-2.txt and so on.
    static int launches = 0;
    const auto runtime = extra.find("XDG_RUNTIME_DIR");
    // Records the runtime folder the app is given, whether the default or an override passed in
    // `extra`.
    runtime_ = runtime == extra.end() ? root_ / "runtime" : std::filesystem::path(runtime->second);
    log_ = root_ / "logs" / ("app-" + std::to_string(++launches) + ".txt");
    // Overwrites pid_; a copy it held before is no longer tracked and must be collected with
    // reap().
    pid_ = spawn(app_, arguments, environment(extra), log_);
    return pid_;
}

std::string LiveAppRig::output() const {
    return base::readWholeFile(log_).value_or("");
}

// Live means the host lists a hot key owned by this very pid and the socket answers a probe; the
// pid check keeps a killed copy's leftover keys from passing for the new one.
bool LiveAppRig::waitUntilLive(pid_t pid, double timeout) {
    // Its hotkeys come after the recovery; the socket answers once the signals are routed too.
    const auto socket = appSocket();
    return waitUntil(
        [&] {
            const auto& keys = state().hotKeys;
            return std::any_of(keys.begin(), keys.end(),
                               [pid](const auto& key) { return key.ownerPID == pid; }) &&
                   answers(socket);
        },
        timeout);
}

void LiveAppRig::signal(int sig) {
    ::kill(pid_, sig);
}

// Gives the status in statusOf's form, 137 after SIGKILL, or nullopt on timeout with pid_ kept.
std::optional<int> LiveAppRig::waitForExit(double timeout) {
    std::optional<int> status;
    waitUntil(
        [&] {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
                status = statusOf(raw);
            }
            return status.has_value();
        },
        timeout);
    if (status) {
        // Cleared only once reaped, so the destructor does not signal a pid that may have been
        // reused.
        pid_ = -1;
    }
    return status;
}

void LiveAppRig::reap(pid_t earlier) {
    // Blocks until that earlier copy is gone, retrying if a signal interrupts the wait.
    while (::waitpid(earlier, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int LiveAppRig::run(const std::string& executable, const std::vector<std::string>& arguments,
                    std::string* output, const std::map<std::string, std::string>& extra, double timeout) {
    return finish(start(executable, arguments, extra), output, timeout);
}

LiveAppRig::Child LiveAppRig::start(const std::string& executable, const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& extra) {
    Child child;
    // children_ is shared with pbcopy, so output files are numbered in the order children start.
    child.output = root_ / "logs" / ("child-" + std::to_string(++children_) + ".txt");
    child.pid = spawn(executable, arguments, environment(extra), child.output);
    return child;
}

int LiveAppRig::finish(const Child& child, std::string* output, double timeout) {
    // A child that outlives `timeout` is killed and reports 137; its output is read only after it
    // has ended.
    const int status = waitForAll({child.pid}, timeout).front();
    if (output) {
        *output = base::readWholeFile(child.output).value_or("");
    }
    return status;
}

std::vector<int> LiveAppRig::runAtOnce(const std::string& executable,
                                       const std::vector<std::string>& arguments, int count,
                                       std::vector<std::string>* outputs) {
    // File names depend only on the index, so a later call overwrites the outputs of an earlier
    // one.
    const auto outputOf = [&](int i) { return root_ / "logs" / ("at-once-" + std::to_string(i) + ".txt"); };
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        // All copies are spawned before any is waited on, so they run together; statuses come back
        // in spawn order.
        children.push_back(spawn(executable, arguments, environment({}), outputOf(i)));
    }
    // Each ends by itself, bounded by its own time-outs once it runs; only a hang is cut short.
    constexpr double hung = 600;
    auto statuses = waitForAll(children, hung);
    if (outputs) {
        outputs->clear();
        for (int i = 0; i < count; ++i) {
            outputs->push_back(base::readWholeFile(outputOf(i)).value_or(""));
        }
    }
    return statuses;
}

std::string LiveAppRig::host(const std::vector<std::string>& arguments) {
    std::string output;
    // A nonzero exit throws with the tool's output; callers parse the returned first line, such as
    // a pid or a window number.
    if (run(CORVELANE_HOST_TOOL, arguments, &output) != 0) {
        throw std::runtime_error("corvelane-host failed: " + output);
    }
    return firstLine(output);
}

void LiveAppRig::pbcopy(const std::string& text) {
    // Two numbers are taken from children_, e.g. pbcopy-3.txt for the text and child-4.txt for the
    // output.
    const auto input = root_ / "logs" / ("pbcopy-" + std::to_string(++children_) + ".txt");
    std::ofstream(input, std::ios::binary) << text;
    Child child{.output = root_ / "logs" / ("child-" + std::to_string(++children_) + ".txt")};
    // The text file becomes the tool's stdin.
    child.pid = spawn(CORVELANE_HOST_TOOL, {"pbcopy"}, environment({}), child.output, input);
    std::string output;
    if (finish(child, &output) != 0) {
        throw std::runtime_error("corvelane-host pbcopy failed: " + output);
    }
}

void LiveAppRig::startSharing() {
    // Needs at least one display; the first one's frame sets the share window's size.
    const auto& main = state().displays.front().frame;
    // Clicks pass through a share frame, and it barely shows, as the README's share line makes it.
    shareFrame =
        std::stoll(host({"window", "add", std::to_string(callApp), "3", "0", "0",
                         std::to_string(static_cast<int>(main.width())),
                         std::to_string(static_cast<int>(main.height())), "0.1", "--ignores-mouse"}));
}

void LiveAppRig::stopSharing() {
    // Does nothing when not sharing, and the reset makes a second call do nothing.
    if (shareFrame) {
        host({"window", "remove", std::to_string(*shareFrame)});
        shareFrame.reset();
    }
}

std::vector<LiveAppRig::Element> LiveAppRig::parseElements(const std::string& output) {
    // Each line: role "label" [value="…"] [more words] (x,y wxh), indented under its window.
    std::vector<Element> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // For `  button "Check again" (10,20 80x24)` this gives role "button", label "Check
        // again", enabled and frame (10,20,80,24); lines without a quoted label or a trailing
        // frame are skipped.
        const auto start = line.find_first_not_of(' ');
        const auto quote = line.find(" \"", start);
        const auto frame = line.rfind(" (");
        if (start == std::string::npos || quote == std::string::npos || frame == std::string::npos) {
            continue;
        }
        Element element;
        element.role = line.substr(start, quote - start);
        const auto labelEnd = line.find('"', quote + 2);
        element.label = line.substr(quote + 2, labelEnd - quote - 2);
        if (const auto value = line.find(" value=\"", labelEnd);
            value != std::string::npos && value < frame) {
            // 8 is the length of ` value="`, so the value runs from just after it to the next
            // quote.
            element.value = line.substr(value + 8, line.find('"', value + 8) - value - 8);
        }
        // The words after the last quoted part say how it stands.
        const auto lastQuote = line.rfind('"', frame);
        // `button "Go" disabled (0,0 10x10)` reads as not enabled; the search covers only the
        // words between the last quote and the frame.
        element.enabled = line.substr(lastQuote, frame - lastQuote).find(" disabled") == std::string::npos;
        double x = 0, y = 0, width = 0, height = 0;
        // Lines whose frame does not scan as four numbers are dropped rather than kept without a
        // frame.
        if (std::sscanf(line.c_str() + frame, " (%lf,%lf %lfx%lf)", &x, &y, &width, &height) == 4) {
            element.frame = base::Rect(x, y, width, height);
            found.push_back(std::move(element));
        }
    }
    return found;
}

std::vector<LiveAppRig::Element> LiveAppRig::elements() {
    std::string output;
    if (run(CORVELANE_HOST_TOOL, {"elements"}, &output) != 0) {
        // A failed listing reads as no elements, so waits built on it keep polling instead of
        // throwing.
        return {};
    }
    return parseElements(output);
}

std::optional<base::Rect> LiveAppRig::element(const std::string& role, const std::string& label) {
    for (const auto& element : elements()) {
        if (element.role == role && element.label == label) {
            // The first element matching both role and label wins, and only its frame is returned.
            return element.frame;
        }
    }
    return std::nullopt;
}

std::optional<base::Rect> LiveAppRig::waitForElement(const std::string& role, const std::string& label) {
    std::optional<base::Rect> found;
    // Gives up after settleTime and returns nullopt.
    waitUntil([&] { return (found = element(role, label)).has_value(); }, settleTime);
    return found;
}

void LiveAppRig::clickOn(const base::Rect& frame) {
    // Clicks the truncated middle: a frame (10,20,80,24) is clicked at 50,32.
    host({"click", std::to_string(static_cast<int>(frame.midX())),
          std::to_string(static_cast<int>(frame.midY()))});
}

base::Rect LiveAppRig::openSettings() {
    // The app is brought to the front first so the key combination reaches it.
    host({"app", "activate", std::to_string(pid_)});
    host({"key", "cmd+,"});
    constexpr double settingsWidth = 660;
    // The width tells the settings window apart from the app's other windows on layer 0; an empty
    // Rect comes back if none appears in time.
    waitUntil([&] { return ourWindow(0, settingsWidth).has_value(); }, settleTime);
    return ourWindow(0, settingsWidth).value_or(base::Rect());
}

std::optional<base::Rect> LiveAppRig::openSettingsOn(const std::string& tab) {
    const auto window = openSettings();
    const auto found = waitForElement("tab", tab);
    // Either a missing window or a missing tab gives nullopt, and no click is made.
    if (window.isEmpty() || !found) {
        return std::nullopt;
    }
    clickOn(*found);
    return window;
}

std::optional<base::Rect> LiveAppRig::statusItemFrame() {
    return element("menuextra", "Corvelane");
}

std::optional<platform::media::Picture> LiveAppRig::screenshot(const std::string& name) {
    const auto file = galleryFile(name);
    // The tool writes the picture, which is then loaded from the same file.
    host({"screenshot", file.string()});
    return platform::media::loadPicture(file);
}

bool LiveAppRig::closeButtonLit(const platform::media::Picture& picture, const base::Rect& frame) {
    // Pixels per point of the first display: 2880 px across a 1440 pt frame gives 2.
    const double scale = picture.width() / state().displays.front().frame.width();
    // The close button's middle: 8 pt in, 12 pt across, centred in the 28 pt title bar.
    const auto pixel = picture.pixel(static_cast<int>((frame.minX() + 14) * scale),
                                     static_cast<int>((frame.minY() + 14) * scale));
    return platform::media::redOf(pixel) > 200 && platform::media::greenOf(pixel) < 140;
}

bool LiveAppRig::actAtOnce(const std::vector<std::string>& requests) {
    // Written at once on one connection, the lines are read by the app together and acted on one
    // after another, with nothing of its own (such as a frame for the display) between them.
    std::string lines;
    for (const auto& request : requests) {
        lines += request + "\n";
    }
    // All lines go out in one write on one connection.
    const int fd = connectAndWrite(appSocket(), lines);
    if (fd < 0) {
        return false;
    }
    bool answered = true;
    // One answer is read per request, in order, stopping at the first that is not "ok".
    for (std::size_t i = 0; i < requests.size() && answered; ++i) {
        answered = answerOn(fd) == "ok";
    }
    ::close(fd);
    return answered;
}

std::optional<platform::media::Picture> LiveAppRig::screenshotRightAfter(const std::string& request,
                                                                         const std::string& name) {
    const auto file = galleryFile(name);
    // Fails unless both the request and the screenshot request were answered "ok".
    return actAtOnce({request, "screenshot " + file.string()}) ? platform::media::loadPicture(file)
                                                               : std::nullopt;
}

std::optional<std::vector<LiveAppRig::Element>>
LiveAppRig::elementsRightAfter(std::vector<std::string> requests) {
    // The same file is reused each call and read only after every request was answered.
    const auto file = root_ / "elements.txt";
    requests.push_back("elements " + file.string());
    if (!actAtOnce(requests)) {
        return std::nullopt;
    }
    const auto text = base::readWholeFile(file);
    // A missing file gives nullopt, as a failed request does.
    return text ? std::optional(parseElements(*text)) : std::nullopt;
}

std::filesystem::path LiveAppRig::galleryFile(const std::string& name) {
    // The name may include subfolders, which are created as needed.
    const auto file = std::filesystem::path(SCREEN_GALLERY_DIR) / name;
    std::filesystem::create_directories(file.parent_path());
    return file;
}

std::optional<base::Rect> LiveAppRig::ourWindow(std::int64_t layer, std::optional<double> width) {
    for (const auto& window : state().windows) {
        // A window without a layer never equals `layer`; with a width given it must match exactly.
        if (window.ownerPID == pid_ && window.layer == layer && window.bounds &&
            (!width || window.bounds->width() == *width)) {
            return window.bounds;
        }
    }
    return std::nullopt;
}

nlohmann::json LiveAppRig::listedStatusItem(const std::string& autosaveName) {
    std::string output;
    if (run(CORVELANE_HOST_TOOL, {"list"}, &output) != 0) {
        // Tool failure or no match gives JSON null; output that is not JSON makes parse throw.
        return nullptr;
    }
    const auto listed = nlohmann::json::parse(output);
    for (const auto& item : listed["statusItems"]) {
        // Records from real processes count only when owned by the current copy, so a killed
        // copy's leftover item is skipped.
        const bool running = !item.value("realProcess", false) || item.value("ownerPID", 0) == pid_;
        if (running && item.value("autosaveName", "") == autosaveName) {
            return item;
        }
    }
    return nullptr;
}

std::optional<base::Rect> LiveAppRig::listedFrame(const std::string& autosaveName) {
    const auto frame = listedStatusItem(autosaveName).value("frame", std::vector<double>{});
    // The frame must be four numbers x, y, width, height, or nullopt is returned.
    if (frame.size() != 4) {
        return std::nullopt;
    }
    return base::Rect(frame[0], frame[1], frame[2], frame[3]);
}

bool LiveAppRig::pickDisplayMode(int width, int height) {
    for (const auto& mode : state().displays.front().modes) {
        // The first mode of the first display with exactly this size is chosen; false when none
        // matches.
        if (mode.width == width && mode.height == height) {
            host({"set", "display-mode", std::to_string(mode.ioModeID)});
            return true;
        }
    }
    return false;
}

const platform::host::HostState& LiveAppRig::state() {
    // Callers needing one consistent view copy what they read once, as the Quiet test does with
    // the app list.
    return mac_->state();
}

void LiveAppRig::setPreference(const std::string& domain, const std::string& key,
                               const nlohmann::json& value) {
    mac_->change([&](platform::host::HostState& mac) { mac.setPreference(domain, key, value); });
}

nlohmann::json LiveAppRig::userVisible() {
    // A snapshot meant to compare equal before and after a run: records marked realProcess, the
    // share frame, counters, activation order and status item frames are removed.
    auto json = platform::host::encodeState(state());
    const auto ours = [](const nlohmann::json& record) { return record.value("realProcess", false); };
    for (const char* list : {"apps", "windows", "statusItems", "hotKeys"}) {
        auto& records = json[list];
        records.erase(std::remove_if(records.begin(), records.end(), ours), records.end());
    }
    auto& windows = json["windows"];
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [this](const nlohmann::json& window) {
                                     // callApp's windows on layer 3, the layer of the share frame,
                                     // so sharing leaves no trace once stopped.
                                     return window.value("ownerPID", 0) == callApp &&
                                            window.value("layer", 0) == 3;
                                 }),
                  windows.end());
    // The answer to the Automation prompt stays, as the Mac keeps it; the counters move on, and
    // so does the order the apps were last active in.
    for (const char* kept : {"automation", "nextWindowNumber", "nextAssertionID", "powerAssertions",
                             "mouseLocation", "wakes", "activations"}) {
        json.erase(kept);
    }
    for (auto& app : json["apps"]) {
        app.erase("lastActivation");
    }
    // The other items' frames are where the app's bar last showed them, known only while it runs.
    for (auto& item : json["statusItems"]) {
        item.erase("frame");
    }
    return json;
}

int LiveAppRig::connectionsToApp() const {
    // Each line: number, references, protocol, flags, type, state, inode and the path, if any;
    // the flags mark the listening socket itself.
    constexpr unsigned long listening = 0x10000;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line); // the header
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, references, protocol, flags, type, state, inode, path;
        fields >> number >> references >> protocol >> flags >> type >> state >> inode >> path;
        // Only sockets bound to the app's socket path count; unbound ones have no path field and
        // the listening socket itself is excluded by its flag.
        count += path == appSocket().string() && (std::stoul(flags, nullptr, 16) & listening) == 0 ? 1 : 0;
    }
    return count;
}

bool LiveAppRig::journalExists() const {
    // Only whether the file is present, not what it holds.
    return std::filesystem::exists(support() / "journal.json");
}

nlohmann::json LiveAppRig::runSheets() const {
    const auto text = base::readWholeFile(support() / "runsheets.json");
    // An absent file reads as an empty array, so size checks simply fail until the app writes it.
    return text ? nlohmann::json::parse(*text) : nlohmann::json::array();
}

bool LiveAppRig::waitUntil(const std::function<bool()>& done, double timeout) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    // `done` is checked before the deadline, so it runs at least once even with timeout 0 and a
    // true first answer returns without sleeping; a 1 s timeout allows about 50 checks.
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        // The app works in real time; look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace corvelane::testkit
