#include "Corvelane/CorvelaneApp/AppDelegate.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Foundation/Url.hpp"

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
    if (platform_.anotherCopyRuns()) {
        for (const std::string& url : waiting_) {
            platform_.forwardToRunningCopy(url);
        }
        decide(LaunchMode::duplicate);
        platform_.terminate();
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
    if (!Harness::isTestRun()) {
        platform_.store().shutdown();
    }
}

} // namespace corvelane
