#pragma once

#include "CorvelaneCore/Effects/FakeStageSystem.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvelane::testkit {

// Passes every call to a FakeStageSystem and notes it, so a test can see which calls the
// Director made and in what order. It can also run a hook or throw at the moment of a write.
class SpyStageSystem : public StageSystem {
public:
    explicit SpyStageSystem(std::shared_ptr<FakeStageSystem> fake) : fake(std::move(fake)) {}

    std::shared_ptr<FakeStageSystem> fake;
    // "availability(kind)", "read(key)", "write(key = value)", ...
    std::vector<std::string> calls;
    // Runs inside write(), before the fake sees it.
    std::function<void(const EffectKey&, const JournalValue&)> duringWrite;
    // Thrown by the next writes instead of passing them on.
    std::exception_ptr writeError;

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : calls) {
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    int reads() const { return count("read("); }
    int writes() const { return count("write("); }

    std::optional<JournalValue> read(const EffectKey& key) override {
        calls.push_back("read(" + key.description() + ")");
        return fake->read(key);
    }
    std::optional<JournalValue> write(const EffectKey& key, const JournalValue& value) override {
        calls.push_back("write(" + key.description() + " = " + value.description() + ")");
        if (duringWrite) {
            duringWrite(key, value);
        }
        if (writeError) {
            std::rethrow_exception(writeError);
        }
        return fake->write(key, value);
    }
    Availability availability(EffectKind kind) override {
        calls.push_back("availability(" + std::string(rawValue(kind)) + ")");
        return fake->availability(kind);
    }
    std::vector<AppInfo> runningApps() override { return fake->runningApps(); }
    std::optional<std::string> frontmostBundleID() override { return fake->frontmostBundleID(); }
    std::vector<DisplayID> displays() override { return fake->displays(); }
    std::optional<JournalValue> displayModeValue(const ResolutionPreset& preset, DisplayID display) override {
        return fake->displayModeValue(preset, display);
    }
    std::optional<DisplayID> mainDisplay() override { return fake->mainDisplay(); }
    std::optional<std::string> defaultInputDevice() override { return fake->defaultInputDevice(); }
    void startScreenSaver() override { fake->startScreenSaver(); }
};

} // namespace corvelane::testkit
