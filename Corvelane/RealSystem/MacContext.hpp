#pragma once

#include "Corvelane/RealSystem/FrontTracker.hpp"
#include "Corvelane/RealSystem/KeepAwake.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace corvelane {

// The shortcut names one listing found, and when it was read.
struct ShortcutListing {
    TimePoint readAt;
    std::set<std::string> names;
};

// The Mac the stage system acts on and what it remembers of it. Mic, Camera, Displays,
// WindowList, AppleScript and FocusShortcuts reach the Mac only through the context they are
// given: the live app makes one for the process, each test a fresh one.
class MacContext {
    // First, so that everything below ends before the host it was given.
    std::shared_ptr<platform::host::Host> host_;
    Clock clock_;

public:
    explicit MacContext(
        std::shared_ptr<platform::host::Host> host,
        Clock clock = [] { return std::chrono::system_clock::now(); });
    MacContext(const MacContext&) = delete;
    MacContext& operator=(const MacContext&) = delete;

    platform::host::Host& host() const { return *host_; }
    TimePoint now() const { return clock_(); }

    // Process id → bundle identifier, for the window list (emptied past 400 entries).
    std::unordered_map<std::int32_t, std::string> bundleCache;
    // The last listing of the installed shortcuts; ages out after a minute.
    std::optional<ShortcutListing> shortcutListing;
    // The one keep-awake hold and the one front-app tracker of the app.
    KeepAwake keepAwake;
    const std::shared_ptr<FrontTracker> frontTracker;
};

} // namespace corvelane
