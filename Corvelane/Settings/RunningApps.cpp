/*
 * Reduces the system's running apps to the first entry per bundle id, keeping the system's order.
 */
#include "Corvelane/Settings/RunningApps.hpp"

#include <set>
#include <string>

namespace corvelane {

std::vector<AppInfo> runningAppsOncePerBundle(StageSystem& system) {
    std::vector<AppInfo> apps;
    std::set<std::string> seen;
    for (AppInfo& app : system.runningApps()) {
        // insert reports false for an id already seen, so with ids a, b, a only a and b are kept.
        if (seen.insert(app.bundleID).second) {
            apps.push_back(std::move(app));
        }
    }
    return apps;
}

} // namespace corvelane
