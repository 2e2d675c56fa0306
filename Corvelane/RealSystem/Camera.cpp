/*
 * Reports whether any camera device is running in some process by asking the camera hardware about
 * each device in turn.
 */
#include "Corvelane/RealSystem/Camera.hpp"

#include "Platform/Host/AudioHardware.hpp"

namespace corvelane::Camera {

bool inUse(MacContext& mac) {
    platform::host::CameraHardware cameras(mac.host());
    const auto devices = cameras.devices();
    if (!devices) {
        return false;
    }
    for (const auto device : *devices) {
        // A device whose running state cannot be read is skipped rather than failing the whole
        // check.
        const auto running = cameras.isRunningSomewhere(device);
        if (running && *running != 0) {
            return true;
        }
    }
    return false;
}

} // namespace corvelane::Camera
