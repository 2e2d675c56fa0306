#pragma once

#include "Corvelane/CorvelaneApp/LaunchPlatform.hpp"

#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// How this run of the app was launched, decided once in this order.
enum class LaunchMode { selfTest, snapshots, otherTestRun, duplicate, live };

// The application's delegate: decides the launch mode when launching has finished, hands links to
// the store, quits a second copy (handing its links to the running one, or saying that one runs
// out of its reach), routes the three signals to an orderly shutdown and shuts the store down at
// quit. Main thread only.
class AppDelegate {
public:
    explicit AppDelegate(LaunchPlatform& platform) : platform_(platform) {}

    void didFinishLaunching();
    // A link opened with the app. One that comes before the store has gone live waits for it, so
    // it never acts on a store that has not recovered; in a mode that does not go live it is
    // dropped, and a second copy hands it to the copy that runs.
    void handleURL(const std::string& text);
    // Quitting a live copy: the store shuts down.
    void willTerminate();
    // Closing the settings window never quits the app.
    bool shouldTerminateAfterLastWindowClosed() const { return false; }

    const std::optional<LaunchMode>& mode() const { return mode_; }

private:
    // Hands the waiting links over and quits; when the running copy is out of reach or a link
    // does not get there, says so and ends with status 1.
    void quitAsSecondCopy(bool reachable);
    void decide(LaunchMode mode);

    LaunchPlatform& platform_;
    std::optional<LaunchMode> mode_;
    std::vector<std::string> waiting_;
};

} // namespace corvelane
