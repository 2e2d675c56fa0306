#pragma once

#include <cstdint>
#include <memory>

namespace platform::host {
class Host;
}

namespace corvelane {

// Holds at most one power assertion that keeps the display awake. The app has one, in its
// MacContext.
class KeepAwake {
public:
    explicit KeepAwake(std::shared_ptr<platform::host::Host> host) : host_(std::move(host)) {}
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    // Takes the assertion unless one is held. Throws StageError: refused in a test run,
    // failed when the system refuses it.
    void hold();
    // Gives the assertion up when one is held (the release's result does not matter).
    void release();
    bool isHolding() const { return id != 0; }

    std::uint32_t id = 0;

private:
    std::shared_ptr<platform::host::Host> host_;
};

} // namespace corvelane
