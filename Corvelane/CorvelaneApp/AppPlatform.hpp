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
// the socket that other processes' links, cues and screen requests arrive on. Main thread only.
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
    OtherCopy anotherCopyRuns() override;
    CueClient::Outcome forwardToRunningCopy(const std::string& url) override;
    void printError(const std::string& sentence) override;
    void terminate() override;
    StageStore& store() override;
    void routeSignals(std::function<void()> handler) override;
    void startListening() override;
    void exit(int status) override;

    // The live Mac, once the live store has been made.
    LiveMac* live() { return live_.get(); }

private:
    // Who holds the instance lock of this copy's runtime folder.
    enum class InstanceHolder { thisCopy, anotherCopy, nobody };

    StageStore::LiveParts liveParts();
    // This app's private folder in the runtime folder, made when missing; absent without one.
    std::optional<std::filesystem::path> runtimeFolder();
    // Takes the runtime folder's instance lock unless it is held; nobody holds it when the folder
    // cannot be used.
    InstanceHolder instanceLock();
    // Locks the data folder, made when missing, and its path, so that nothing deleted there lets a
    // second copy in; false when another copy holds either. Throws std::runtime_error when it
    // cannot be taken.
    bool holdDataFolder();
    std::optional<std::string> answer(const platform::runtime::IpcMessage& message);
    void registerLinkHandler();

    Application& app_;
    platform::runtime::Bundle bundle_;
    platform::runtime::XdgPaths paths_;
    platform::host::ActivationPolicy policy_ = platform::host::ActivationPolicy::regular;
    std::optional<platform::runtime::InstanceLock> lock_;
    // One live store per data folder, whatever the runtime folder or the bundle: held from before
    // the store reads the journal until the process ends.
    std::filesystem::path dataFolder_;
    std::optional<platform::runtime::PlaceLock> dataFolderLock_;
    std::unique_ptr<LiveMac> live_;
    std::shared_ptr<LiveMacServices> services_;
    std::unique_ptr<platform::runtime::IpcServer> listener_;
};

} // namespace corvelane
