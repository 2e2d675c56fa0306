#pragma once

#include "Foundation/ObserverList.hpp"
#include "Platform/Host/ActiveApp.hpp"
#include "Platform/Host/HostCall.hpp"
#include "Platform/Host/HostState.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::host {

// A failure the host answers a call with instead of doing it.
struct Fault {
    // The error number (OSStatus, script error number, exit status); absent: none is given.
    std::optional<std::int32_t> number = -1;
    // The message the failing call carries, where it carries one.
    std::optional<std::string> message;
    // How many calls fail before the fault wears off; absent: every call.
    std::optional<int> times;
};

struct CallRecord {
    HostCall call;
    std::string detail;
    friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

// The emulated Mac: one state, the faults to answer calls with and the log of calls made. The
// log keeps only the latest calls, as the app reads the host for its whole life; the count of
// each kind of call stays exact.
// A host backed by a state file reloads it whenever another process has changed it, and saves
// every change at once, so the state outlives the process that made it. Files are replaced
// atomically, so reading needs no lock; every change reads the file again under the lock before
// it writes, so a change another process made in between is never lost.
class Host : public std::enable_shared_from_this<Host> {
public:
    using ActivationObserver = std::function<void(const std::optional<AppRecord>& app)>;
    enum class PowerEvent { willSleep, didWake };
    using PowerObserver = std::function<void(PowerEvent event)>;
    using Post = std::function<void(std::function<void()> task)>;

    static std::shared_ptr<Host> inMemory(HostState state = HostState::fresh());
    // Loads the file, or starts from a fresh Mac when it is missing or damaged. Only a change
    // writes: a damaged file is then first moved aside to "<file>.damaged-<time>". What ended
    // processes held (their apps, windows, status items, hot keys, power assertions, app display
    // modes) is dropped on every loading and every change.
    static std::shared_ptr<Host> backedBy(std::filesystem::path file);
    // The Mac kept in `file` as it is now, held in memory, for a process that only looks at it:
    // nothing is written, neither the file nor anything beside it, and a change changes only the
    // copy. A missing or damaged file reads as the fresh Mac backedBy would start from; what
    // ended processes held is left out as on loading.
    static std::shared_ptr<Host> copyOf(const std::filesystem::path& file);

    // $CORVELANE_HOST_STATE when set and not empty, else <state home>/corvelane-host/host.json.
    static std::filesystem::path stateFile(const std::optional<std::string>& override,
                                           const std::filesystem::path& stateHome);
    // That file for this process's environment: $XDG_STATE_HOME (or ~/.local/state) unless
    // $CORVELANE_HOST_STATE names another.
    static std::filesystem::path processStateFile();
    // The host of this process: backed by processStateFile().
    static std::shared_ptr<Host> shared();
    // Test seam: shared() answers `host` until called again with nullptr.
    static void setSharedForTesting(std::shared_ptr<Host> host);

    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // A fresh Mac as this host starts one: a file-backed Mac's display shows the Mac's own desktop
    // picture file.
    HostState freshState() const;
    // The current state (reloaded first when the file changed).
    const HostState& state();
    // Applies an edit to the current state and saves it. Displays whose bounds the edit changes
    // take the window server's part: windows left off every display go onto one.
    void change(const std::function<void(HostState&)>& edit);
    const std::optional<std::filesystem::path>& file() const { return file_; }
    // False when the last save could not be written.
    bool lastSaveSucceeded() const { return lastSaveSucceeded_; }

    // Faults. A fault with a detail applies only to calls with that detail; one without, to all.
    void injectFault(HostCall call, Fault fault = {}, std::string detail = {});
    void clearFaults();
    // Records the call and answers the fault that applies to it, if any (counting it down).
    std::optional<Fault> enter(HostCall call, std::string detail = {});

    // How many of the latest calls the log keeps.
    static constexpr std::size_t callLogLimit = 1000;
    // The latest calls, oldest first.
    const std::deque<CallRecord>& calls() const { return calls_; }
    // Every call of this kind since the last clearCalls(), the ones dropped from the log included.
    std::size_t callCount(HostCall call) const { return callCounts_[static_cast<std::size_t>(call)]; }
    void clearCalls();

    // The workspace's did-activate-application notification, within this process: told whenever
    // another app becomes the active one, whether made here or noticed in another process's change
    // (an app activated, or the next one after the active app quit, hid or ended).
    int addActivationObserver(ActivationObserver observer);
    void removeActivationObserver(int token);
    // Makes `pid` the active app, bringing its windows forward as asked; nothing changes when it is
    // no running app, and only its windows move when it already is the active app.
    void activate(std::int32_t pid, BringForward windows = BringForward::allWindows);
    // The workspace's will-sleep and did-wake notifications, within this process: told for a
    // sleep or wake made here or noticed in another process's change (once per wake noticed,
    // however many happened since the last look).
    int addPowerObserver(PowerObserver observer);
    void removePowerObserver(int token);
    // Puts the Mac to sleep, or wakes it and counts the wake; either does nothing when the Mac
    // already is so.
    void sleep();
    void wake();
    // Where workspace notifications are delivered: posted through `post` (the main run loop's),
    // as the workspace delivers them on the main queue, so an observer never runs inside the
    // state() or change() call that noticed another process's change. Without one they are
    // told at the end of that call.
    void setNotificationQueue(Post post) { post_ = std::move(post); }

private:
    Host(HostState state, std::optional<std::filesystem::path> file);
    void refresh();
    void save();
    // Tells observers through the notification queue, if there is one.
    void notify(std::function<void(Host&)> tell);
    // Queues the activation notification when the active app is not the one before.
    void noticeActivation(std::optional<std::int32_t> frontBefore);
    void tellActivation(const std::optional<AppRecord>& app);
    void tellPower(PowerEvent event);
    // Tells the observers what refresh() found another process did, once no lock is held.
    void deliverPending();

    HostState state_;
    std::optional<std::filesystem::path> file_;
    std::optional<std::pair<std::int64_t, std::uintmax_t>> seen_; // mtime and size last read or written
    bool damagedOnDisk_ = false;                                  // the file at `seen_` holds no state
    bool lastSaveSucceeded_ = true;
    std::vector<std::pair<std::pair<HostCall, std::string>, Fault>> faults_;
    std::deque<CallRecord> calls_;
    std::array<std::size_t, rawValues(HostCall{}).size()> callCounts_{};
    base::ObserverList<std::optional<AppRecord>> activationObservers_;
    base::ObserverList<PowerEvent> powerObservers_;
    std::vector<std::function<void(Host&)>> pending_;
    Post post_;
};

} // namespace platform::host
