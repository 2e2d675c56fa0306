#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "CorvelaneCore/Effects/StageSystem.hpp"
#include "CorvelaneCore/Stage/StageSettings.hpp"
#include "Platform/Host/HostState.hpp"

#include <functional>
#include <optional>
#include <string>

namespace corvelane {

class Scenery;

// The stage system on the Mac: scripts to System Events, the microphone, the Do Not Disturb
// shortcuts, hidden apps, display modes, the keep-awake hold and the five overlays. It keeps no
// state of its own; the context and the overlay hub it is given must outlive it.
class RealStageSystem : public StageSystem {
public:
    RealStageSystem(MacContext& mac, Scenery& scenery);

    // The main bundle's identifier, or the app's own known one when the bundle has none.
    const std::string selfBundleID;
    // The user's current settings (only the two Do Not Disturb shortcut names are read here).
    std::function<StageSettings()> settings = [] { return StageSettings(); };

    std::optional<JournalValue> read(const EffectKey& key) override;
    // Refused in a test run whatever the kind; otherwise the errors of the service called.
    std::optional<JournalValue> write(const EffectKey& key, const JournalValue& value) override;
    Availability availability(EffectKind kind) override;
    // The regular apps with a bundle identifier that have not terminated, in the workspace's order.
    std::vector<AppInfo> runningApps() override;
    // The last app other than this one that was frontmost.
    std::optional<std::string> frontmostBundleID() override;
    std::vector<DisplayID> displays() override;
    std::optional<JournalValue> displayModeValue(const ResolutionPreset& preset, DisplayID display) override;
    std::optional<DisplayID> mainDisplay() override;
    std::optional<std::string> defaultInputDevice() override;
    void startScreenSaver() override;

    // The running application an appHidden target names: same pid and bundle identifier, not
    // terminated; absent otherwise.
    static std::optional<platform::host::AppRecord> app(MacContext& mac, const std::string& target);

private:
    MacContext& mac_;
    Scenery& scenery_;
};

} // namespace corvelane
