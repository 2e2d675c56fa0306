#include "Corvelane/CorvelaneApp/AppDelegate.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Foundation/Url.hpp"

#include <stdexcept>

namespace corvelane {

void AppDelegate::didFinishLaunching() {
    if (const auto dir = Harness::selfTestDir()) {
        platform_.becomeAccessory();
        decide(LaunchMode::selfTest);
        platform_.runSelfTest(*dir);
        return;
    }
    platform_.startKit();
    if (const auto dir = Harness::snapshotDir()) {
        decide(LaunchMode::snapshots);
        platform_.runSnapshots(*dir);
        return;
    }
    if (Harness::isTestRun()) {
        decide(LaunchMode::otherTestRun);
        return;
    }
    LaunchPlatform::OtherCopy other = LaunchPlatform::OtherCopy::none;
    try {
        other = platform_.anotherCopyRuns();
    } catch (const std::runtime_error& error) {
        platform_.printError(error.what());
        platform_.exit(1);
        return;
    }
    if (other != LaunchPlatform::OtherCopy::none) {
        quitAsSecondCopy(other == LaunchPlatform::OtherCopy::reachable);
        return;
    }
    platform_.becomeAccessory();
    StageStore& store = platform_.store();
    store.startLive();
    platform_.routeSignals([this] {
        platform_.store().shutdown();
        platform_.exit(0);
    });
    std::vector<std::string> waiting;
    waiting.swap(waiting_);
    decide(LaunchMode::live);
    for (const std::string& url : waiting) {
        handleURL(url);
    }
    platform_.startListening();
}

void AppDelegate::quitAsSecondCopy(bool reachable) {
    bool handedOver = reachable;
    for (const std::string& url : waiting_) {
        handedOver = handedOver && platform_.forwardToRunningCopy(url);
    }
    decide(LaunchMode::duplicate);
    if (!handedOver) {
        platform_.printError("Corvelane is already running for this user.");
        platform_.exit(1);
        return;
    }
    platform_.terminate();
}

void AppDelegate::decide(LaunchMode mode) {
    mode_ = mode;
    waiting_.clear();
}

void AppDelegate::handleURL(const std::string& text) {
    const auto url = base::Url::parse(text);
    if (!url || Harness::isTestRun()) {
        return;
    }
    if (!mode_) {
        waiting_.push_back(text);
    } else if (*mode_ == LaunchMode::live) {
        platform_.store().handle(*url);
    }
}

void AppDelegate::willTerminate() {
    // Only a copy that went live has a store to shut down; a second copy never makes one, so it
    // never reads the running copy's journal.
    if (mode_ == LaunchMode::live) {
        platform_.store().shutdown();
    }
}

} // namespace corvelane
