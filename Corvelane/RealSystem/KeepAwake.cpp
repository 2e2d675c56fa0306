#include "Corvelane/RealSystem/KeepAwake.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "Platform/Host/SystemServices.hpp"

namespace corvelane {

KeepAwake& KeepAwake::shared() {
    static KeepAwake instance;
    return instance;
}

void KeepAwake::resetSharedForTesting() {
    shared().id = 0;
}

void KeepAwake::hold() {
    if (Harness::isTestRun()) {
        throw StageError::refusedInTestRun();
    }
    if (id != 0) {
        return;
    }
    platform::host::PowerManagement power(*platform::host::Host::shared());
    const auto created = power.createAssertion("PreventUserIdleDisplaySleep", 255, "Corvelane: on stage");
    if (!created) {
        throw StageError::failed("Couldn't keep the Mac awake");
    }
    id = *created;
}

void KeepAwake::release() {
    if (id == 0) {
        return;
    }
    platform::host::PowerManagement(*platform::host::Host::shared()).releaseAssertion(id);
    id = 0;
}

} // namespace corvelane
