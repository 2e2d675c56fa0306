#pragma once

#include "CorvelaneCore/Effects/AppInfo.hpp"
#include "CorvelaneCore/Effects/Availability.hpp"
#include "CorvelaneCore/Effects/EffectKey.hpp"
#include "CorvelaneCore/Effects/JournalValue.hpp"
#include "CorvelaneCore/Effects/ResolutionPreset.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

using DisplayID = std::uint32_t;

// The Mac, as the core reads and changes it. One long-lived instance per store, shared by
// reference; every call is synchronous. Only write() and startScreenSaver() throw: a
// StageError, or (from the simulated Mac) an error of another type.
class StageSystem {
public:
    virtual ~StageSystem() = default;

    // The effect's current value; absent whenever it cannot be known (always for doNotDisturb).
    virtual std::optional<JournalValue> read(const EffectKey& key) = 0;
    // Makes the change; returns the value found just before when the implementation knows it.
    virtual std::optional<JournalValue> write(const EffectKey& key, const JournalValue& value) = 0;
    virtual Availability availability(EffectKind kind) = 0;
    virtual std::vector<AppInfo> runningApps() = 0;
    virtual std::optional<std::string> frontmostBundleID() = 0;
    virtual std::vector<DisplayID> displays() = 0;
    // The value a displayMode write must carry to switch that display to the preset.
    virtual std::optional<JournalValue> displayModeValue(const ResolutionPreset& preset,
                                                         DisplayID display) = 0;
    virtual std::optional<DisplayID> mainDisplay() = 0;
    virtual std::optional<std::string> defaultInputDevice() = 0;
    // Not an effect: never journalled.
    virtual void startScreenSaver() = 0;

protected:
    StageSystem() = default;
    StageSystem(const StageSystem&) = default;
    StageSystem& operator=(const StageSystem&) = default;
};

} // namespace corvelane
