#pragma once

#include "Platform/Runtime/IpcClient.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::runtime {

// The notifications any process may post to the others: a name and, maybe, a text object. Here
// a post travels to the live instance over its socket (`notification` lines), where this
// process's centre tells the observers of that name, whoever posted it. As on the Mac, a post
// that nobody observes is simply gone. Observers run on the main thread.
class DistributedNotificationCenter {
public:
    using Observer = std::function<void(const std::optional<std::string>& object)>;

    // Observes every notification with this name, for the life of the centre.
    void addObserver(std::string name, Observer observer);
    // A notification that reached this process: told to its name's observers, in the order
    // they were added.
    void deliver(const std::string& name, const std::optional<std::string>& object) const;

    // Posts from this process to the instance listening in `folder` (its private runtime folder).
    static IpcDelivery post(const std::filesystem::path& folder, std::string name,
                            std::optional<std::string> object);

private:
    std::map<std::string, std::vector<Observer>> observers_;
};

} // namespace platform::runtime
