#pragma once

#include "Corvelane/Fixtures/DemoCapture.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Support/RecordingLiveServices.hpp"
#include "Support/SpyStageSystem.hpp"
#include "Support/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace corvelane::testkit {

// The demo Mac of the developer modes: ten apps, Keynote in front, one display, one microphone.
inline std::shared_ptr<FakeStageSystem> demoMac() {
    return std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps(), "com.apple.Keynote",
                                             std::vector<DisplayID>{1},
                                             std::vector<std::string>{"BuiltInMicrophoneDevice"});
}

inline TimePoint demoMoment() {
    return fromUnixSeconds(1'800'000'000);
}

inline CaptureSnapshot deskOnly() {
    CaptureSnapshot snapshot;
    snapshot.windows = DemoCapture::desk();
    snapshot.displays = {DemoCapture::display()};
    snapshot.selfPID = 510;
    return snapshot;
}

// What the store publishes is what the core holds.
inline void expectPublishedState(const StageStore& store) {
    EXPECT_EQ(store.phase(), store.show().phase());
    EXPECT_EQ(store.countdown(), store.show().countdownRemaining());
    EXPECT_EQ(store.detecting(), store.watcher().active());
}

// A live store over the demo Mac (behind a spy), recording services, a manual run loop and a
// hand-driven clock, with its files in a fresh folder.
struct LiveRig {
    TempDir folder;
    std::shared_ptr<FakeStageSystem> mac = demoMac();
    std::shared_ptr<SpyStageSystem> spy = std::make_shared<SpyStageSystem>(mac);
    std::shared_ptr<RecordingLiveServices> services = std::make_shared<RecordingLiveServices>();
    std::shared_ptr<platform::runtime::ManualScheduler> loop =
        std::make_shared<platform::runtime::ManualScheduler>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(demoMoment());
    std::optional<std::function<StageSettings()>> sharedSettings;
    std::shared_ptr<base::StateFolder> folderHeld;

    std::shared_ptr<StageStore> make() {
        StageStore::LiveParts parts;
        parts.system = spy;
        parts.shareSettings = [this](std::function<StageSettings()> settings) {
            sharedSettings = std::move(settings);
        };
        parts.services = services;
        parts.scheduler = loop;
        parts.folder = folder.path();
        parts.folderHeld = folderHeld;
        parts.clock = [clock = clock] { return clock->now; };
        auto store = StageStore::live(std::move(parts));
        return store;
    }

    std::filesystem::path file(const std::string& name) const { return folder / name; }
};

} // namespace corvelane::testkit
