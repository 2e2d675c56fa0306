/*
 * Keeps a process-wide list of key monitors in install order, each tagged with an id that counts
 * up from 1 and returned as its token. Dispatch offers an event from newest to oldest on a
 * snapshot, so handlers can add or remove monitors while it runs.
 */
#include "Platform/UI/KeyMonitor.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::ui {

namespace {

struct Monitor {
    std::uint64_t id;
    std::shared_ptr<std::function<bool(const KeyEvent&)>> handler;
};

std::vector<Monitor>& monitors() {
    static std::vector<Monitor> list;
    return list;
}
std::uint64_t nextId = 1;

} // namespace

std::optional<KeyMonitorToken> addLocalKeyMonitor(std::function<bool(const KeyEvent&)> handler) {
    // An empty handler is refused and gets no token.
    if (!handler) {
        return std::nullopt;
    }
    const std::uint64_t id = nextId++;
    // The handler is held by shared_ptr, so a snapshot shares it and a handler removed during
    // dispatch stays alive while it runs.
    monitors().push_back({id, std::make_shared<std::function<bool(const KeyEvent&)>>(std::move(handler))});
    return KeyMonitorToken{id};
}

void removeKeyMonitor(KeyMonitorToken token) {
    // A token that is unknown or already removed changes nothing.
    std::erase_if(monitors(), [&](const Monitor& m) { return m.id == token.id; });
}

std::size_t localKeyMonitorCount() {
    return monitors().size();
}

bool offerToKeyMonitors(const KeyEvent& event) {
    // A handler may remove monitors (its own included) while it runs: work from a copy and skip
    // those gone meanwhile.
    const auto snapshot = monitors();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // Looked up in the live list each time, so a monitor removed by an earlier handler in this
        // dispatch is skipped.
        const bool installed = std::any_of(monitors().begin(), monitors().end(),
                                           [&](const Monitor& m) { return m.id == it->id; });
        if (installed && (*it->handler)(event)) {
            return true;
        }
    }
    return false;
}

} // namespace platform::ui
