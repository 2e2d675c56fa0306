/*
 * Keeps the observers of each notification name in a map and calls them when deliver is handed a
 * notification that reached this process. post only sends a notification line to the instance
 * listening in the folder and calls no observer here.
 */
#include "Platform/Runtime/DistributedNotificationCenter.hpp"

namespace platform::runtime {

// Adding under a name already observed appends, so an observer added twice is called twice for
// each notification.
void DistributedNotificationCenter::addObserver(std::string name, Observer observer) {
    observers_[std::move(name)].push_back(std::move(observer));
}

void DistributedNotificationCenter::deliver(const std::string& name,
                                            const std::optional<std::string>& object) const {
    const auto found = observers_.find(name);
    if (found == observers_.end()) {
        return;
    }
    // A copy: an observer may add another while being told.
    const auto observers = found->second;
    for (const auto& observer : observers) {
        observer(object);
    }
}

IpcDelivery DistributedNotificationCenter::post(const std::filesystem::path& folder, std::string name,
                                                std::optional<std::string> object) {
    return sendIpcMessage(folder, IpcMessage::notification(std::move(name), std::move(object)));
}

} // namespace platform::runtime
