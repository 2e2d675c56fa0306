#pragma once

#include "Corvelane/SelfTest/SelfTestReport.hpp"
#include "Corvelane/Store/StageStore.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvelane::SelfTest {

// The scenario's scenes in order, each checking as it goes. Store A carries its state from one
// scene to the next; the crash and no-microphone scenes build worlds of their own.
class Scenario {
public:
    // `screen` is the state file of the emulated Mac whose windows the window-list line reads.
    Scenario(std::filesystem::path dir, std::filesystem::path screen, SelfTestReport& report)
        : dir_(std::move(dir)), screen_(std::move(screen)), report_(report) {}

    // Store A over the demo Mac: automatic shows, outside cues, limits, wake and switches.
    void stageScenes();
    // Stores B and C over one Mac and folder: a journal left mid-show, then recovery.
    void crashScenes();
    // The real stage system refuses every change in a test run.
    void macScenes();
    // The emulated Mac's windows and displays, and what the detector makes of them: read only.
    void windowListLine();
    // A Mac without a microphone.
    void noMicrophoneScenes();

private:
    // Records the check, unless a store's save into the folder has failed by now: then the
    // scenario stops with a FolderRefusal, since what it checks may be the folder's fault.
    void check(bool passed, const std::string& text);
    // A demo store with the demo settings and its files in `folder`, whose saves check() watches.
    std::shared_ptr<StageStore> filedStore(TimePoint now, const std::filesystem::path& folder,
                                           std::shared_ptr<FakeStageSystem> mac);
    // Lays the dropdown out off-screen over `store` and checks its size.
    void render(const std::shared_ptr<StageStore>& store, const std::string& state);
    // Store A's steps, in groups.
    void automaticShow();
    void outsideCues();
    void sharesAndLimits();
    void switchesAndSettings();

    std::filesystem::path dir_;
    std::filesystem::path screen_;
    SelfTestReport& report_;
    std::shared_ptr<FakeStageSystem> macA_;
    std::map<std::string, std::string> baseline_;
    std::shared_ptr<StageStore> storeA_;
    std::vector<std::weak_ptr<StageStore>> filed_;
};

// The demo Mac: the ten demo apps, Keynote in front, display 1 and one microphone.
std::shared_ptr<FakeStageSystem> demoMac();
// Whether the simulated Mac holds the bool `on` for the kind's whole-Mac key (a missing value
// is neither on nor off).
bool holds(const FakeStageSystem& mac, EffectKind kind, bool on);
// Whether a file of that name is in the folder.
bool exists(const std::string& name, const std::filesystem::path& folder);
// One observation per count, each a simulated second.
void observe(StageStore& store, const CaptureSnapshot& snapshot, int times);

} // namespace corvelane::SelfTest
