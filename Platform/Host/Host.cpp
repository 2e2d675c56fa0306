#include "Platform/Host/Host.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/Iso8601.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/UniqueFd.hpp"
#include "Platform/Host/ActiveApp.hpp"
#include "Platform/Host/DesktopPictures.hpp"
#include "Platform/Host/DisplayBounds.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

namespace {

std::optional<std::pair<std::int64_t, std::uintmax_t>> signature(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const std::int64_t nanoseconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // The inode joins the size so that an atomic replacement always looks new.
    return std::pair{nanoseconds ^ static_cast<std::int64_t>(info.st_ino),
                     static_cast<std::uintmax_t>(info.st_size)};
}

std::optional<HostState> readStateFile(const std::filesystem::path& file) {
    try {
        const auto text = base::readWholeFile(file);
        if (!text) {
            return std::nullopt;
        }
        const auto json = base::jsoncodec::parse<nlohmann::json>(*text);
        if (!json) {
            return std::nullopt;
        }
        return decodeState(*json);
    } catch (...) {
        return std::nullopt;
    }
}

// Holds the lock file beside the state file, so that a change made by another process (the
// corvelane-host command) between our read and our write is never lost.
class StateLock {
public:
    explicit StateLock(const std::optional<std::filesystem::path>& file) {
        if (!file) {
            return;
        }
        std::error_code ignored;
        if (file->has_parent_path()) {
            std::filesystem::create_directories(file->parent_path(), ignored);
        }
        descriptor_.reset(::open((file->string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (descriptor_.valid()) {
            while (::flock(descriptor_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }

private:
    base::UniqueFd descriptor_; // closing it releases the lock
};

std::shared_ptr<Host>& sharedSlot() {
    static std::shared_ptr<Host> host;
    return host;
}

} // namespace

Host::Host(HostState state, std::optional<std::filesystem::path> file)
    : state_(std::move(state)), file_(std::move(file)) {}

std::shared_ptr<Host> Host::inMemory(HostState state) {
    return std::shared_ptr<Host>(new Host(std::move(state), std::nullopt));
}

std::shared_ptr<Host> Host::backedBy(std::filesystem::path file) {
    // The Mac's own desktop picture is always on its disk, as a Mac's is.
    const auto picture = DesktopPictures::defaultFile(file);
    DesktopPictures::installDefault(picture);
    std::shared_ptr<Host> host(new Host(HostState::fresh(picture.string()), std::move(file)));
    host->refresh();
    // Nobody has observed the state before it was loaded: there is nothing to tell.
    host->pending_.clear();
    return host;
}

std::shared_ptr<Host> Host::copyOf(const std::filesystem::path& file) {
    auto state = readStateFile(file).value_or(HostState::fresh(DesktopPictures::defaultFile(file).string()));
    state.forgetEndedProcesses();
    return inMemory(std::move(state));
}

HostState Host::freshState() const {
    return HostState::fresh(file_ ? std::optional(DesktopPictures::defaultFile(*file_).string())
                                  : std::nullopt);
}

std::filesystem::path Host::stateFile(const std::optional<std::string>& override,
                                      const std::filesystem::path& stateHome) {
    if (override && !override->empty()) {
        return *override;
    }
    return stateHome / "corvelane-host" / "host.json";
}

std::filesystem::path Host::processStateFile() {
    const char* override = std::getenv("CORVELANE_HOST_STATE");
    return stateFile(override ? std::optional<std::string>(override) : std::nullopt,
                     runtime::XdgPaths::fromProcess().stateHome());
}

std::shared_ptr<Host> Host::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = backedBy(processStateFile());
    }
    return slot;
}

void Host::setSharedForTesting(std::shared_ptr<Host> host) {
    sharedSlot() = std::move(host);
}

const HostState& Host::state() {
    refresh();
    deliverPending();
    return state_;
}

void Host::change(const std::function<void(HostState&)>& edit) {
    {
        const StateLock lock(file_);
        refresh();
        // Edited on a copy, so an edit that throws leaves the state as it was.
        HostState next = state_;
        if (file_) {
            // A process may have ended since the file was read; what it held goes with this write.
            next.forgetEndedProcesses();
        }
        const auto boundsBefore = onlineBounds(next);
        edit(next);
        settleDisplays(next, boundsBefore);
        const auto frontBefore = state_.frontPID;
        state_ = std::move(next);
        save();
        noticeActivation(frontBefore);
    }
    deliverPending();
}

void Host::refresh() {
    if (!file_) {
        return;
    }
    const auto now = signature(*file_);
    if (now == seen_) {
        return;
    }
    seen_ = now;
    damagedOnDisk_ = false;
    if (!now) {
        return; // removed from outside: keep what we know, and write it again on the next change
    }
    auto loaded = readStateFile(*file_);
    if (!loaded) {
        damagedOnDisk_ = true; // keep what we know; the file is moved aside before it is replaced
        return;
    }
    const auto frontBefore = state_.frontPID;
    const bool asleepBefore = state_.asleep;
    const auto wakesBefore = state_.wakes;
    state_ = std::move(*loaded);
    // Every load, not only the first: another process may write back records of one that has
    // ended since it read them (a killed copy of this app), and they must never come back.
    state_.forgetEndedProcesses();
    noticeActivation(frontBefore);
    // A sleep and wake both made since the last look still count as a wake (a reset of the
    // state too: the fresh Mac is awake).
    const bool woke = state_.wakes != wakesBefore;
    if (woke) {
        pending_.push_back([](Host& host) { host.tellPower(PowerEvent::didWake); });
    }
    if (state_.asleep && (woke || !asleepBefore)) {
        pending_.push_back([](Host& host) { host.tellPower(PowerEvent::willSleep); });
    }
}

void Host::noticeActivation(std::optional<std::int32_t> frontBefore) {
    if (state_.frontPID == frontBefore || !state_.frontPID) {
        return;
    }
    const AppRecord* app = state_.app(*state_.frontPID);
    pending_.push_back([app = app ? std::optional<AppRecord>(*app) : std::nullopt](Host& host) {
        host.tellActivation(app);
    });
}

void Host::deliverPending() {
    auto pending = std::exchange(pending_, {});
    for (auto& tell : pending) {
        notify(std::move(tell));
    }
}

void Host::save() {
    if (!file_) {
        return;
    }
    std::error_code ignored;
    if (file_->has_parent_path()) {
        std::filesystem::create_directories(file_->parent_path(), ignored);
    }
    if (damagedOnDisk_ && !base::keepAside(*file_, base::iso8601(std::chrono::system_clock::now()))) {
        lastSaveSucceeded_ = false;
        return;
    }
    damagedOnDisk_ = false;
    const auto text = base::jsoncodec::dumpStrict(encodeState(state_), 2);
    // The Mac's live state, as a window server keeps it in memory: it outlives the process that
    // changed it, and a power loss takes it with the Mac. Not waiting for the disk keeps the lock
    // (and every process that waits for it) from being held while other programs flush theirs.
    lastSaveSucceeded_ = text && base::writeFileAtomically(*file_, *text, base::Durability::atomicOnly);
    seen_ = signature(*file_);
}

void Host::injectFault(HostCall call, Fault fault, std::string detail) {
    faults_.push_back({{call, std::move(detail)}, std::move(fault)});
}

void Host::clearFaults() {
    faults_.clear();
}

std::optional<Fault> Host::enter(HostCall call, std::string detail) {
    ++callCounts_[static_cast<std::size_t>(call)];
    if (calls_.size() == callLogLimit) {
        calls_.pop_front();
    }
    calls_.push_back({call, detail});
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        const auto& [key, fault] = *it;
        if (key.first != call || (!key.second.empty() && key.second != detail)) {
            continue;
        }
        Fault answer = fault;
        if (it->second.times && --*it->second.times <= 0) {
            faults_.erase(it);
        }
        return answer;
    }
    return std::nullopt;
}

void Host::clearCalls() {
    calls_.clear();
    callCounts_.fill(0);
}

int Host::addActivationObserver(ActivationObserver observer) {
    return activationObservers_.add(std::move(observer));
}

void Host::removeActivationObserver(int token) {
    activationObservers_.remove(token);
}

void Host::activate(std::int32_t pid, BringForward windows) {
    change([pid, windows](HostState& state) { activateApp(state, pid, windows); });
}

int Host::addPowerObserver(PowerObserver observer) {
    return powerObservers_.add(std::move(observer));
}

void Host::removePowerObserver(int token) {
    powerObservers_.remove(token);
}

void Host::sleep() {
    bool fellAsleep = false;
    change([&](HostState& state) {
        fellAsleep = !state.asleep;
        state.asleep = true;
    });
    if (fellAsleep) {
        notify([](Host& host) { host.tellPower(PowerEvent::willSleep); });
    }
}

void Host::wake() {
    bool woke = false;
    change([&](HostState& state) {
        woke = state.asleep;
        if (woke) {
            state.asleep = false;
            ++state.wakes;
        }
    });
    if (woke) {
        notify([](Host& host) { host.tellPower(PowerEvent::didWake); });
    }
}

void Host::notify(std::function<void(Host&)> tell) {
    if (post_) {
        post_([weak = weak_from_this(), tell = std::move(tell)] {
            if (const auto host = weak.lock()) {
                tell(*host);
            }
        });
        return;
    }
    tell(*this);
}

void Host::tellActivation(const std::optional<AppRecord>& app) {
    activationObservers_.tell(app);
}

void Host::tellPower(PowerEvent event) {
    powerObservers_.tell(event);
}

} // namespace platform::host
