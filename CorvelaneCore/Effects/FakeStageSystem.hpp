#pragma once

#include "CorvelaneCore/Effects/AppTarget.hpp"
#include "CorvelaneCore/Effects/StageSystem.hpp"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace corvelane {

// What the simulated Mac throws at and after a crash point. Deliberately not a StageError.
struct SimulatedCrash : std::exception {
    const char* what() const noexcept override { return "simulated crash"; }
};

// A whole Mac in memory, for demo stores, the self-test, snapshots and tests. On top of the
// interface it can refuse kinds, fail writes, simulate a crash around a chosen write, forget
// the effects that die with the process, and take changes made by hand.
class FakeStageSystem : public StageSystem {
public:
    // Where to crash: the n-th write attempt counted from the assignment (the first is 1).
    class CrashPoint {
    public:
        struct BeforeWrite {
            int n;
            friend bool operator==(const BeforeWrite&, const BeforeWrite&) = default;
        };
        struct AfterWrite {
            int n;
            friend bool operator==(const AfterWrite&, const AfterWrite&) = default;
        };
        using Value = std::variant<BeforeWrite, AfterWrite>;

        static CrashPoint beforeWrite(int n) { return CrashPoint(BeforeWrite{n}); }
        static CrashPoint afterWrite(int n) { return CrashPoint(AfterWrite{n}); }
        const Value& value() const { return value_; }
        friend bool operator==(const CrashPoint&, const CrashPoint&) = default;

    private:
        explicit CrashPoint(Value value) : value_(value) {}
        Value value_;
    };

    explicit FakeStageSystem(std::vector<AppInfo> apps,
                             std::optional<std::string> front = std::string("com.apple.Keynote"),
                             std::vector<DisplayID> displays = {},
                             std::vector<std::string> inputDevices = {});

    // The built-in running apps of demo stores and the developer modes.
    static const std::vector<AppInfo>& demoApps();

    std::map<EffectKey, JournalValue> values;
    std::vector<AppInfo> apps;
    std::optional<std::string> front;
    // The first is the main display.
    std::vector<DisplayID> displayList;
    // Per display: mode name ("1920x1080") to the value that selects it.
    std::map<DisplayID, std::map<std::string, double>> modes;
    // The first is the default input device.
    std::vector<std::string> inputDevices;
    bool dnd = false;
    std::map<EffectKind, Availability> availabilityOverrides;
    std::set<EffectKind> failWrites;
    // Called once, at the crash point, before the error is thrown.
    std::function<void()> onCrash;

    const std::vector<std::string>& writeLog() const { return writeLog_; }
    int writeCount() const { return writeCount_; }
    int screenSaverStarts() const { return screenSaverStarts_; }
    bool crashed() const { return crashed_; }
    const std::optional<CrashPoint>& crash() const { return crash_; }
    // Crash points count writes from here on.
    void setCrash(std::optional<CrashPoint> point);

    std::optional<JournalValue> read(const EffectKey& key) override;
    std::optional<JournalValue> write(const EffectKey& key, const JournalValue& value) override;
    Availability availability(EffectKind kind) override;
    std::vector<AppInfo> runningApps() override { return apps; }
    std::optional<std::string> frontmostBundleID() override { return front; }
    std::vector<DisplayID> displays() override { return displayList; }
    std::optional<JournalValue> displayModeValue(const ResolutionPreset& preset, DisplayID display) override;
    std::optional<DisplayID> mainDisplay() override;
    std::optional<std::string> defaultInputDevice() override;
    void startScreenSaver() override;

    // A picture of the whole simulated Mac; with persistentOnly, without what dies with the app.
    std::map<std::string, std::string> state(bool persistentOnly) const;
    // As if the app's process had died: holds and overlays end.
    void processDied();
    // A change made by hand: not counted, logged, failed or crashed.
    void userSet(const EffectKey& key, const JournalValue& value);
    // As if the app had been started again after a simulated crash.
    void revive();
    std::optional<AppInfo> app(const std::string& bundleID) const;

private:
    void reachCrashPoint();
    void apply(const EffectKey& key, const JournalValue& value);
    AppInfo* runningApp(const AppTarget& target);
    std::optional<DisplayID> listedDisplay(const std::string& target) const;
    bool hasInputDevice(const std::string& id) const;

    std::vector<std::string> writeLog_;
    int writeCount_ = 0;
    int screenSaverStarts_ = 0;
    std::optional<CrashPoint> crash_;
    int crashBase_ = 0;
    bool crashed_ = false;
};

} // namespace corvelane
