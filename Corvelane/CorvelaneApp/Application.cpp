/*
 * Runs the quit once: it records the status, calls the delegate's step, calls each observer in the
 * order added, then stops the run loop.
 */
#include "Corvelane/CorvelaneApp/Application.hpp"

namespace corvelane {

void Application::terminate(int status) {
    if (terminating_) {
        return;
    }
    terminating_ = true;
    exitStatus_ = status;
    if (delegateWillTerminate_) {
        delegateWillTerminate_();
    }
    for (const auto& observer : willTerminateObservers_) {
        observer();
    }
    loop_.stop();
}

} // namespace corvelane
