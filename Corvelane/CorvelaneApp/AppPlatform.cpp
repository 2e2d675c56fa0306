#include "Corvelane/CorvelaneApp/AppPlatform.hpp"

#include "Corvelane/CorvelaneApp/RunningApp.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Launch/AppPaths.hpp"
#include "Corvelane/SelfTest/SelfTest.hpp"
#include "Corvelane/Snapshots/Snapshotter.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"
#include "Foundation/Assert.hpp"
#include "OstrelKit/Ostrel/Ostrel.hpp"
#include "OstrelKit/UpdateUI/UpdateModel.hpp"
#include "Platform/Runtime/IpcClient.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/UrlScheme.hpp"
#include "Platform/Screen/ScreenRemote.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace corvelane {

using platform::runtime::IpcMessage;

namespace {

void sayLinksCannotReach(const std::exception& error) {
    std::fprintf(stderr, "%s\n", AppPlatform::linksCannotReach(error.what()).c_str());
}

ostrel::Color brandColor(const platform::ui::Color& color) {
    const auto rgba = color.resolve(platform::ui::ColorScheme::light);
    return {rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

} // namespace

AppPlatform::AppPlatform(Application& app, platform::runtime::Bundle bundle,
                         platform::runtime::XdgPaths paths)
    : app_(app), bundle_(std::move(bundle)), paths_(std::move(paths)) {
    StageStore::provideLive([this] { return liveParts(); });
}

void AppPlatform::becomeAccessory() {
    policy_ = platform::host::ActivationPolicy::accessory;
}

void AppPlatform::runSelfTest(const std::string& dir) {
    // A task of its own on the main loop; the scenario ends the process with its status.
    app_.loop().post([dir] { SelfTest::run(dir); });
}

void AppPlatform::startKit() {
    ostrel::UpdaterEnvironment environment = ostrel::Ostrel::processEnvironment(bundle_);
    environment.scheduler = &app_.loop();
    environment.runInBackground = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
    environment.observeWillTerminate = [this](std::function<void()> observer) {
        app_.addWillTerminateObserver(std::move(observer));
    };
    environment.terminateApp = [this] { app_.terminate(); };
    ostrel::Ostrel::configure(bundle_, std::move(environment));
    ostrel::Ostrel::start({brandColor(Theme::brandVelvet), brandColor(Theme::brandLight)});
}

void AppPlatform::runSnapshots(const std::string& dir) {
    SettingsServices services;
    services.updates = ostrel::UpdateModel::shared();
    Snapshotter::run(dir, {app_.loop(), std::move(services),
                           [this] {
                               listAsRunningApp(*platform::host::Host::shared(), appIdentifier(),
                                                platform::host::ActivationPolicy::regular);
                           },
                           [this](int status) { app_.terminate(status); }});
}

std::string AppPlatform::appIdentifier() const {
    return bundle_.identifier().value_or(std::string(KnownApps::corvelane));
}

std::filesystem::path AppPlatform::runtimeFolder() {
    try {
        // The clients find the app under its known identifier, whatever the bundle says.
        return platform::runtime::preparePrivateFolder(paths_.runtimeDir(), KnownApps::corvelane);
    } catch (const std::exception& error) {
        throw std::runtime_error("Corvelane cannot use its runtime folder, so it does not run (" +
                                 std::string(error.what()) + ").");
    }
}

bool AppPlatform::takeInstanceLock() {
    if (lock_) {
        return true;
    }
    const auto folder = runtimeFolder();
    try {
        lock_ = platform::runtime::InstanceLock::acquire(folder);
    } catch (const std::exception& error) {
        throw std::runtime_error("Corvelane cannot take its instance lock, so it does not run (" +
                                 std::string(error.what()) + ").");
    }
    if (!lock_) {
        return false;
    }
    try {
        openSocket();
    } catch (const std::exception& error) {
        // A live copy that no link or cue could reach is worse than none.
        lock_.reset();
        throw std::runtime_error("Corvelane cannot listen for links and cues, so it does not run (" +
                                 std::string(error.what()) + ").");
    }
    return true;
}

std::string AppPlatform::linksCannotReach(const std::string& why) {
    return "Corvelane: links and cues cannot reach this copy (" + why + ").";
}

void AppPlatform::openSocket() {
    listener_ = std::make_unique<platform::runtime::IpcServer>(app_.loop(), *lock_);
}

bool AppPlatform::holdDataFolder() {
    dataFolder_ = AppPaths::support();
    try {
        std::filesystem::create_directories(dataFolder_);
        dataFolderLock_ =
            platform::runtime::PlaceLock::tryLock(dataFolder_, platform::runtime::PlaceLock::Kind::folder);
    } catch (const std::exception& error) {
        throw std::runtime_error("Corvelane cannot lock its data folder, so it does not run (" +
                                 std::string(error.what()) + ").");
    }
    return dataFolderLock_.has_value();
}

AppPlatform::OtherCopy AppPlatform::anotherCopyRuns(bool linksToHandOver) {
    // The runtime folder first, its socket opened with its lock: links and cues sent while this
    // copy starts wait there, and a client that finds the data folder held but no socket knows
    // that the copy holding it runs out of its reach.
    bool held = takeInstanceLock();
    // An app bundle with an identifier is one copy among others in its runtime folder. Only a
    // process that listens there is such a copy: one starting does so at once, or once it has made
    // its folder again, so it is waited for as a link waits for it.
    const bool oneCopyPerFolder = bundle_.identifier() && bundle_.path().extension() == ".app";
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(platform::runtime::ipcAnswerSeconds);
    while (oneCopyPerFolder && !held) {
        switch (CueClient::awaitListener(paths_.runtimeDir(), deadline)) {
        case CueClient::Holder::listening: {
            // With nothing to hand over, only a copy that takes the connection runs: one killed
            // and not gone yet lets it wait on its socket, and once it has gone this copy may.
            const double left =
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (linksToHandOver ||
                platform::runtime::takesConnections(paths_.runtimeDir() / std::string(KnownApps::corvelane),
                                                    std::max(0.0, left))) {
                return OtherCopy::reachable;
            }
            break;
        }
        case CueClient::Holder::silent:
            throw std::runtime_error(
                "Corvelane cannot take its instance lock, so it does not run (another process holds " +
                platform::runtime::InstanceLock::file(paths_.runtimeDir() / std::string(KnownApps::corvelane))
                    .string() +
                " and does not answer).");
        case CueClient::Holder::none:
            held = takeInstanceLock(); // let go of meanwhile: this copy may take it
            break;
        }
    }
    // Two live copies on one journal would each take the other's changes for the user's own.
    if (holdDataFolder()) {
        return OtherCopy::none;
    }
    return held ? OtherCopy::unreachable : OtherCopy::reachable;
}

CueClient::Outcome AppPlatform::forwardToRunningCopy(const std::string& url) {
    // As any sender: the other copy may still be starting.
    return CueClient::deliver(IpcMessage::url(url), paths_.runtimeDir(), AppPaths::support());
}

void AppPlatform::printError(const std::string& sentence) {
    std::fprintf(stderr, "%s\n", sentence.c_str());
}

void AppPlatform::terminate() {
    app_.terminate();
}

StageStore& AppPlatform::store() {
    return *StageStore::shared();
}

StageStore::LiveParts AppPlatform::liveParts() {
    BASE_ASSERT(dataFolderLock_.has_value(), "only the copy that holds the data folder reads its journal");
    live_ = std::make_unique<LiveMac>(app_, appIdentifier(), policy_);
    services_ = std::make_shared<LiveMacServices>(*live_, bundle_, paths_);
    StageStore::LiveParts parts;
    parts.system = live_->system;
    parts.shareSettings = [system = live_->system](std::function<StageSettings()> settings) {
        system->settings = std::move(settings);
    };
    parts.services = services_;
    parts.folder = dataFolder_;
    // Every file there is written through the folder locked, and only while it is in place: a
    // folder put in its place may be another copy's.
    heldFolder_ = base::StateFolder::held(dataFolder_, dataFolderLock_->descriptor());
    parts.folderHeld = heldFolder_;
    // The run loop outlives the store's use of it: the process ends from inside it.
    parts.scheduler = std::shared_ptr<platform::runtime::Scheduler>(std::shared_ptr<void>(), &app_.loop());
    return parts;
}

void AppPlatform::routeSignals(std::function<void()> handler) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        app_.loop().onSignal(signal, [handler](int) { handler(); });
    }
}

void AppPlatform::startListening() {
    app_.loop().scheduleRepeating(1.0, 0.15, [this] { keepFolders(); });
    if (!listener_) {
        return; // another copy answers links and cues in this runtime folder
    }
    try {
        serve();
    } catch (const std::exception& error) {
        sayLinksCannotReach(error);
        return;
    }
    registerLinkHandler();
}

void AppPlatform::serve() {
    try {
        listener_->serve([this](const IpcMessage& message) { return answer(message); });
    } catch (...) {
        listener_.reset();
        throw;
    }
}

void AppPlatform::registerLinkHandler() {
    const auto executable = bundle_.executablePath();
    if (bundle_.path().extension() != ".app" || !executable) {
        return;
    }
    platform::runtime::registerUrlScheme(paths_,
                                         live_ ? live_->bundleIdentifier : std::string(KnownApps::corvelane),
                                         {"Corvelane", *executable, "%u", {}}, "corvelane");
}

std::optional<std::string> AppPlatform::answer(const IpcMessage& message) {
    if (live_) {
        if (auto screen = platform::screen::answerScreenRequest(live_->server, message)) {
            return screen;
        }
    }
    if (const auto* url = std::get_if<IpcMessage::Url>(&message.value())) {
        if (openURL) {
            openURL(url->url);
        }
    } else if (live_) {
        // `Corvelane --cue` is one more process posting the cue notification.
        if (const auto* cue = std::get_if<IpcMessage::Cue>(&message.value())) {
            live_->notifications.deliver(std::string(cueNotificationName), cue->word);
        } else if (const auto* posted = std::get_if<IpcMessage::Notification>(&message.value())) {
            live_->notifications.deliver(posted->name, posted->object);
        }
    }
    return std::nullopt;
}

void AppPlatform::exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace corvelane
