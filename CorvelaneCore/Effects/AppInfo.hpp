#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <cstdint>
#include <string>

namespace corvelane {

// One running application as the stage system lists it.
struct AppInfo {
    std::string bundleID;
    std::string name;
    std::int32_t pid = 0;
    bool isHidden = false;
    // An ordinary app with windows and a Dock icon, not an agent or background process.
    bool isRegular = false;

    friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

template <class J>
void to_json(J& j, const AppInfo& app) {
    j = J::object();
    jsoncodec::put(j, "bundleID", app.bundleID);
    jsoncodec::put(j, "name", app.name);
    jsoncodec::put(j, "pid", app.pid);
    jsoncodec::put(j, "isHidden", app.isHidden);
    jsoncodec::put(j, "isRegular", app.isRegular);
}

template <class J>
void from_json(const J& j, AppInfo& app) {
    app.bundleID = jsoncodec::required<std::string>(j, "bundleID");
    app.name = jsoncodec::required<std::string>(j, "name");
    app.pid = jsoncodec::required<std::int32_t>(j, "pid");
    app.isHidden = jsoncodec::required<bool>(j, "isHidden");
    app.isRegular = jsoncodec::required<bool>(j, "isRegular");
}

} // namespace corvelane
