#pragma once

#include "Corvelane/CorvelaneApp/CueClient.hpp"

#include <functional>
#include <string>

namespace corvelane {

class StageStore;

// What the launch sequence asks of the process and the app around it. The entry gives the real
// one; tests a recording stand-in. Main thread only.
class LaunchPlatform {
public:
    virtual ~LaunchPlatform() = default;

    // A menu-bar app: no Dock icon, no main window.
    virtual void becomeAccessory() = 0;
    // Plays the self-test into `dir` and ends the process itself.
    virtual void runSelfTest(const std::string& dir) = 0;
    // The kit with the app's two brand colours; it starts the updater.
    virtual void startKit() = 0;
    // Renders the snapshots into `dir`; quits the app itself unless told to stay.
    virtual void runSnapshots(const std::string& dir) = 0;
    // Who runs besides this copy.
    enum class OtherCopy {
        none,        // nobody: this copy holds its data folder from now on and may go live
        reachable,   // another copy, listening in this copy's runtime folder
        unreachable, // another copy live on this data folder, out of this copy's reach
    };
    // From an app bundle, another copy with its bundle identifier in this runtime folder; from
    // anywhere, another copy live on this data folder. A copy that takes its runtime folder here
    // opens its socket with it: links and cues sent from then on wait for startListening().
    // Throws std::runtime_error, whose what() is the sentence for the user, when the runtime folder
    // cannot be made private or listened in, its lock or the data folder's cannot be taken, or a
    // process holds the runtime folder and does not answer. With no links to hand over, a copy in
    // the runtime folder counts only once it takes a connection (it may be ending).
    virtual OtherCopy anotherCopyRuns(bool linksToHandOver) = 0;
    // Hands a link to the copy that runs, waiting for it while it starts: what became of it.
    virtual CueClient::Outcome forwardToRunningCopy(const std::string& url) = 0;
    // Says one sentence on standard error.
    virtual void printError(const std::string& sentence) = 0;
    // The ordinary quit: the delegate's will-terminate step, the quit observers, then the end.
    virtual void terminate() = 0;
    virtual StageStore& store() = 0;
    // Routes SIGTERM, SIGINT and SIGHUP to `handler` on the main thread.
    virtual void routeSignals(std::function<void()> handler) = 0;
    // Answers the links and cues of other processes from now on, those that waited first, and
    // keeps the live copy's folders its own (made again where they go) for the rest of its life.
    virtual void startListening() = 0;
    // Ends the process at once.
    virtual void exit(int status) = 0;
};

} // namespace corvelane
