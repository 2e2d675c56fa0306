/*
 * Tracks the last activated app other than this process. start seeds it from the current frontmost
 * app, then keeps it up to date from the host's activation callbacks. The callback holds the
 * tracker only weakly, and the destructor unregisters it while the host still exists.
 */
#include "Corvelane/RealSystem/FrontTracker.hpp"

#include "Platform/Host/Workspace.hpp"

#include <unistd.h>

namespace corvelane {

namespace {

using platform::host::AppRecord;

bool isOther(const AppRecord& app) {
    // This process is told apart by process id alone.
    return app.pid != static_cast<std::int32_t>(::getpid());
}

} // namespace

FrontTracker::~FrontTracker() {
    if (const auto host = host_.lock(); host && observer) {
        host->removeActivationObserver(*observer);
    }
}

void FrontTracker::start() {
    const auto host = host_.lock();
    if (!host) {
        return;
    }
    if (const auto front = platform::host::Workspace(*host).frontmostApplication();
        front && isOther(*front)) {
        lastOtherBundleID = front->bundleID;
        lastOtherPID = front->pid;
    }
    // The weak pointer keeps the host's callback from holding the tracker alive. The tracker must
    // be owned by a shared_ptr for weak_from_this to yield anything; otherwise every callback
    // returns at once.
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
        // onChange runs on every activation, including this app's own and ones with no app record.
        if (tracker->onChange) {
            tracker->onChange();
        }
    });
}

} // namespace corvelane
