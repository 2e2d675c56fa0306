#include "Corvelane/CorvelaneApp/AppDelegate.hpp"

#include "Corvelane/CorvelaneApp/CueClient.hpp"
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
        other = platform_.anotherCopyRuns(!waiting_.empty());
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
    using CueClient::Outcome;
    using platform::runtime::IpcMessage;
    const std::vector<std::string> links = waiting_;
    decide(LaunchMode::duplicate);
    if (!reachable) {
        platform_.printError(
            links.empty() ? "Corvelane is already running for this user."
                          : CueClient::sentence(IpcMessage::url(links.front()), Outcome::inAnotherSession));
        platform_.exit(1);
        return;
    }
    for (const std::string& url : links) {
        if (const Outcome outcome = platform_.forwardToRunningCopy(url); outcome != Outcome::taken) {
            // The other copy holds the runtime folder, so it runs: a link that did not reach it did
            // not get through, unless it was sent and the copy did not answer in time, or the
            // folder's holder stopped listening.
            const bool ownSentence = outcome == Outcome::timedOut || outcome == Outcome::notListening;
            platform_.printError(
                CueClient::sentence(IpcMessage::url(url), ownSentence ? outcome : Outcome::unanswered));
            platform_.exit(1);
            return;
        }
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
