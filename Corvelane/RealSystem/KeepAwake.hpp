#pragma once

#include <cstdint>

namespace corvelane {

// Holds at most one power assertion that keeps the display awake.
class KeepAwake {
public:
    static KeepAwake& shared();
    // Test seam: forgets the shared instance's assertion id (the host keeps the assertion).
    static void resetSharedForTesting();

    // Takes the assertion unless one is held. Throws StageError: refused in a test run,
    // failed when the system refuses it.
    void hold();
    // Gives the assertion up when one is held (the release's result does not matter).
    void release();
    bool isHolding() const { return id != 0; }

    std::uint32_t id = 0;
};

} // namespace corvelane
