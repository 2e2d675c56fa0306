/*
 * Holds fixed tables from bundle id to display name for call apps, browsers and recorders. Each
 * table is built once on first use and returned by reference. name() searches the three tables in
 * turn. sortedCallIDs gives the call table's keys in a fixed order, which the unordered map does
 * not promise.
 */
#include "CorvelaneCore/Stage/KnownApps.hpp"

#include <algorithm>

namespace corvelane::KnownApps {

const NameTable& calls() {
    // A function-local static is set up once, on the first call, even when first calls happen at
    // the same time. It lives until the program exits, so the returned reference stays valid.
    static const NameTable table{
        {"us.zoom.xos", "Zoom"},
        {"com.microsoft.teams2", "Microsoft Teams"},
        {"com.microsoft.teams", "Microsoft Teams"},
        {"Cisco-Systems.Spark", "Webex"},
        {"com.webex.meetingmanager", "Webex"},
        {"com.tinyspeck.slackmacgap", "Slack"},
        {"com.hnc.Discord", "Discord"},
        {"com.skype.skype", "Skype"},
        {"com.apple.FaceTime", "FaceTime"},
        {"com.logmein.goto", "GoTo Meeting"},
        {"com.ringcentral.glip", "RingCentral"},
    };
    return table;
}

const NameTable& browsers() {
    static const NameTable table{
        {"com.google.Chrome", "Chrome"},
        {"com.google.Chrome.beta", "Chrome Beta"},
        {"com.google.Chrome.canary", "Chrome Canary"},
        {"com.microsoft.edgemac", "Edge"},
        {"com.brave.Browser", "Brave"},
        {"company.thebrowser.Browser", "Arc"},
        {"com.vivaldi.Vivaldi", "Vivaldi"},
        {"com.operasoftware.Opera", "Opera"},
        {"org.mozilla.firefox", "Firefox"},
        {"org.chromium.Chromium", "Chromium"},
    };
    return table;
}

const NameTable& recorders() {
    static const NameTable table{
        {"app.ostrel.tallowin", "Tallowin"},
        {"com.obsproject.obs-studio", "OBS"},
        {"com.timpler.screenstudio", "Screen Studio"},
        {"pl.maketheweb.cleanshotx", "CleanShot X"},
        {"so.cap.desktop", "Cap"},
        {"com.loom.desktop", "Loom"},
        {"com.wulkano.kap", "Kap"},
        {"net.telestream.screenflow10", "ScreenFlow"},
        {"com.techsmith.camtasia2023", "Camtasia"},
        {"com.apple.QuickTimePlayerX", "QuickTime Player"},
    };
    return table;
}

const std::vector<std::string>& sortedCallIDs() {
    // Built once from calls() and sorted with std::string's less-than, so the order does not
    // depend on how the hash map iterates.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> keys;
        for (const auto& [id, name] : calls()) {
            keys.push_back(id);
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }();
    return ids;
}

std::optional<std::string> name(const std::string& bundleID) {
    // The first table that holds the id wins; calls are searched before browsers, and browsers
    // before recorders.
    for (const NameTable* table : {&calls(), &browsers(), &recorders()}) {
        if (auto found = table->find(bundleID); found != table->end()) {
            return found->second;
        }
    }
    // An unknown id gives no name at all, rather than an empty one.
    return std::nullopt;
}

} // namespace corvelane::KnownApps
