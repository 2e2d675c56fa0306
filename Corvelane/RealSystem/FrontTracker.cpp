#include "Corvelane/RealSystem/FrontTracker.hpp"

#include "Platform/Host/Workspace.hpp"

#include <unistd.h>

namespace corvelane {

namespace {

using platform::host::AppRecord;
using platform::host::Host;

std::shared_ptr<FrontTracker>& sharedSlot() {
    static std::shared_ptr<FrontTracker> tracker = std::make_shared<FrontTracker>();
    return tracker;
}

bool isOther(const AppRecord& app) {
    return app.pid != static_cast<std::int32_t>(::getpid());
}

} // namespace

FrontTracker& FrontTracker::shared() {
    return *sharedSlot();
}

void FrontTracker::resetSharedForTesting() {
    sharedSlot() = std::make_shared<FrontTracker>();
}

FrontTracker::~FrontTracker() {
    if (const auto host = observedHost_.lock(); host && observer) {
        host->removeActivationObserver(*observer);
    }
}

void FrontTracker::start() {
    const auto host = Host::shared();
    if (const auto front = platform::host::Workspace(*host).frontmostApplication();
        front && isOther(*front)) {
        lastOtherBundleID = front->bundleID;
        lastOtherPID = front->pid;
    }
    observedHost_ = host;
    std::weak_ptr<FrontTracker> weak = weak_from_this();
    observer = host->addActivationObserver([weak](const std::optional<AppRecord>& app) {
        const auto tracker = weak.lock();
        if (!tracker) {
            return;
        }
        if (app && isOther(*app)) {
            tracker->lastOtherBundleID = app->bundleID;
            tracker->lastOtherPID = app->pid;
        }
        if (tracker->onChange) {
            tracker->onChange();
        }
    });
}

} // namespace corvelane
