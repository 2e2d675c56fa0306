#pragma once

#include "Corvelane/CorvelaneApp/Application.hpp"
#include "Corvelane/CorvelaneApp/LaunchPlatform.hpp"
#include "Corvelane/CorvelaneApp/LiveMac.hpp"
#include "Corvelane/CorvelaneApp/LiveMacServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/Host/HostState.hpp"
#include "Platform/Runtime/Bundle.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PlaceLock.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvelane {

// The launch sequence's platform in the running app: the kit, the one-copy locks (in the per-user
// runtime folder and on the data folder), the live Mac behind the process's store, the signals and
// the socket that other processes' links, cues and screen requests arrive on. Once live, it keeps
// both folders its own: deleted or replaced, each is made again at its place within a second.
// Main thread only.
class AppPlatform : public LaunchPlatform {
public:
    AppPlatform(Application& app, platform::runtime::Bundle bundle, platform::runtime::XdgPaths paths);
    AppPlatform(const AppPlatform&) = delete;
    AppPlatform& operator=(const AppPlatform&) = delete;

    // Where links that arrive over the socket go: the delegate's handler.
    std::function<void(const std::string&)> openURL;

    void becomeAccessory() override;
    void runSelfTest(const std::string& dir) override;
    void startKit() override;
    void runSnapshots(const std::string& dir) override;
    OtherCopy anotherCopyRuns(bool linksToHandOver) override;
    CueClient::Outcome forwardToRunningCopy(const std::string& url) override;
    void printError(const std::string& sentence) override;
    void terminate() override;
    StageStore& store() override;
    void routeSignals(std::function<void()> handler) override;
    void startListening() override;
    void exit(int status) override;

    // The live Mac, once the live store has been made.
    LiveMac* live() { return live_.get(); }

    // The sentence that says why links and cues cannot reach this copy.
    static std::string linksCannotReach(const std::string& why);

private:
    StageStore::LiveParts liveParts();
    // The bundle's identifier, or the app's known one without it.
    std::string appIdentifier() const;
    // This app's private folder in the runtime folder, made when missing and closed to others when
    // open to them. Throws std::runtime_error, whose what() is the sentence for the user, when it
    // cannot be made safe.
    std::filesystem::path runtimeFolder();
    // Takes the runtime folder's instance lock and opens its socket, unless another process holds
    // the lock: false then. Throws as runtimeFolder() when the folder cannot be used, the lock
    // cannot be taken or the socket cannot be opened: no copy goes live out of every link's reach.
    bool takeInstanceLock();
    // Locks the data folder, made when missing, and its path, so that nothing deleted there lets a
    // second copy in; false when another copy holds either. Throws std::runtime_error when it
    // cannot be taken.
    bool holdDataFolder();
    std::optional<std::string> answer(const platform::runtime::IpcMessage& message);
    void registerLinkHandler();
    // Listens in the runtime folder the instance lock holds; links and cues wait until serve().
    // Both throw std::exception when they cannot, leaving no listener.
    void openSocket();
    void serve();

    // Once a second: each folder found gone or replaced at its place is made again.
    void keepFolders();
    // The private folder, its instance lock and the socket made again, so links reach this copy.
    void keepRuntimeFolder();
    // The data folder made again and locked, and every file of the store written in it whole; or,
    // when another copy holds the folder now, what this copy changed put back, and the end.
    void keepDataFolder();
    // Says `problem` on standard error unless it was the last one said of that folder; none clears it.
    static void sayOnce(std::optional<std::string>& said, std::optional<std::string> problem);

    Application& app_;
    platform::runtime::Bundle bundle_;
    platform::runtime::XdgPaths paths_;
    platform::host::ActivationPolicy policy_ = platform::host::ActivationPolicy::regular;
    std::optional<platform::runtime::InstanceLock> lock_;
    // One live store per data folder, whatever the runtime folder or the bundle: held from before
    // the store reads the journal until the process ends.
    std::filesystem::path dataFolder_;
    std::optional<platform::runtime::PlaceLock> dataFolderLock_;
    // The folder the lock holds, as the store writes through it: it follows each re-take.
    std::shared_ptr<base::StateFolder> heldFolder_;
    std::optional<std::string> runtimeFolderProblem_;
    std::optional<std::string> dataFolderProblem_;
    std::unique_ptr<LiveMac> live_;
    std::shared_ptr<LiveMacServices> services_;
    std::unique_ptr<platform::runtime::IpcServer> listener_;
};

} // namespace corvelane
