#include "Platform/Host/StatusItemPlaces.hpp"

#include "Foundation/Assert.hpp"

#include <algorithm>
#include <limits>

namespace platform::host {

namespace {

using Json = nlohmann::json;

// The preference domain that keeps the item's place: its app's bundle id.
std::optional<std::string> placeDomain(const HostState& state, const StatusItemRecord& item) {
    const auto* app = item.ownerPID ? state.app(*item.ownerPID) : nullptr;
    if (app == nullptr || !app->bundleID || !item.autosaveName) {
        return std::nullopt;
    }
    return app->bundleID;
}

// Where an item kept at `place` goes among the others: right of every item kept at a place up to
// its own, left of every item kept further left, and as near its kept count as those allow. Items
// nobody placed (the system's, or ones that came later) only count.
std::size_t indexFor(const HostState& state, std::int64_t place) {
    const auto& items = state.statusItems;
    std::size_t lowest = 0;
    std::size_t highest = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto kept = keptStatusItemPlace(state, items[i]);
        if (!kept) {
            continue;
        }
        if (*kept <= place) {
            lowest = std::max(lowest, i + 1);
        } else {
            highest = std::min(highest, i);
        }
    }
    return std::max(lowest, std::min(static_cast<std::size_t>(place), highest));
}

std::size_t insert(HostState& state, StatusItemRecord item) {
    const auto kept = keptStatusItemPlace(state, item);
    const std::size_t index = kept ? indexFor(state, *kept) : state.statusItems.size();
    state.statusItems.insert(state.statusItems.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return index;
}

} // namespace

bool isSameStatusItem(const StatusItemRecord& a, const StatusItemRecord& b) {
    return a.ownerPID == b.ownerPID && a.ownerName == b.ownerName && a.id == b.id;
}

std::string statusItemPlaceKey(std::string_view autosaveName) {
    return "NSStatusItem Place " + std::string(autosaveName);
}

std::optional<std::int64_t> keptStatusItemPlace(const HostState& state, const StatusItemRecord& item) {
    const auto domain = placeDomain(state, item);
    if (!domain) {
        return std::nullopt;
    }
    // A count from the right end: a negative one, or one past what a count can hold, is no place.
    const auto value = state.preference(*domain, statusItemPlaceKey(*item.autosaveName));
    if (!value || !value->is_number_integer()) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const auto count = value->get<std::uint64_t>();
        if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(count);
    }
    const auto count = value->get<std::int64_t>();
    return count < 0 ? std::nullopt : std::optional(count);
}

std::size_t addStatusItem(HostState& state, StatusItemRecord item) {
    return insert(state, std::move(item));
}

std::size_t nameStatusItem(HostState& state, std::size_t index, std::string autosaveName) {
    BASE_ASSERT(index < state.statusItems.size(), "naming an item that is not in the bar");
    auto item = state.statusItems[index];
    item.autosaveName = std::move(autosaveName);
    if (!keptStatusItemPlace(state, item)) {
        state.statusItems[index] = std::move(item);
        return index;
    }
    state.statusItems.erase(state.statusItems.begin() + static_cast<std::ptrdiff_t>(index));
    return insert(state, std::move(item));
}

void moveStatusItem(HostState& state, std::size_t from, std::size_t to) {
    auto& items = state.statusItems;
    BASE_ASSERT(from < items.size() && to < items.size(), "moving an item to or from outside the bar");
    auto item = items[from];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const auto domain = placeDomain(state, items[i])) {
            state.setPreference(*domain, statusItemPlaceKey(*items[i].autosaveName),
                                Json(static_cast<std::int64_t>(i)));
        }
    }
}

} // namespace platform::host
