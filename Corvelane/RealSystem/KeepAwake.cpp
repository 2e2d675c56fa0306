/*
 * Holds and releases a single display-sleep power assertion through the host; an id of 0 means
 * none is held.
 */
#include "Corvelane/RealSystem/KeepAwake.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "Platform/Host/SystemServices.hpp"

namespace corvelane {

void KeepAwake::hold() {
    if (Harness::isTestRun()) {
        throw StageError::refusedInTestRun();
    }
    // A hold while one is already taken does nothing, so holds never stack.
    if (id != 0) {
        return;
    }
    const auto created = platform::host::PowerManagement(*host_).createAssertion(
        "PreventUserIdleDisplaySleep", 255, "Corvelane: on stage");
    if (!created) {
        throw StageError::failed("Couldn't keep the Mac awake");
    }
    id = *created;
}

void KeepAwake::release() {
    if (id == 0) {
        return;
    }
    platform::host::PowerManagement(*host_).releaseAssertion(id);
    // The id is cleared whatever the release returned, so the next hold takes a new assertion.
    id = 0;
}

} // namespace corvelane
