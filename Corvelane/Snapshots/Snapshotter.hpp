#pragma once

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/SettingsTab.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/UI/View.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The snapshot mode: every face of the app (the dropdown and the settings window in light and
// dark, the overlays, the backdrop presets and the menu-bar glyphs) rendered off-screen into PNG
// files, each from a demo store over a fresh simulated Mac scripted into its state. The stores
// touch neither the emulated host nor the user's folders. Main thread only.
namespace corvelane::Snapshotter {

// A look: the suffix of its file names and the appearance its images are drawn in.
struct Look {
    std::string name;
    platform::ui::ColorScheme scheme;
};
// Light, then dark.
const std::vector<Look>& looks();

// One file of the run and the state behind it.
struct Shot {
    enum class Face { dropdown, settings, view, glyphs };

    std::string name; // the file's name without ".png"
    Face face = Face::view;
    platform::ui::ColorScheme scheme = platform::ui::ColorScheme::dark;
    // The dropdown's and the settings window's store; shots of one settings group share one.
    std::shared_ptr<StageStore> store;
    SettingsTab tab = SettingsTab::stage;
    // Runs just before the shot is rendered (a settings edit that later shots keep).
    std::function<void()> prepare;
    // A face of its own (overlays, backdrop grid), at `size` or else at its fitting size.
    std::function<platform::ui::View()> view;
    std::optional<platform::ui::Size> size;
};

// The 51 shots in the order they are written, every store already built and scripted; nothing is
// rendered here.
std::vector<Shot> shots();

// A demo store whose show has been live for about `minutes` after a Zoom share frame appeared.
std::shared_ptr<StageStore> liveZoom(int minutes);
// Six backdrop presets, three to a row, on the stage's black.
platform::ui::View backdropGrid();

// Renders every shot, one after another, into `folder` as its name plus ".png", replacing a file
// of that name. The files that could not be written, in the shot list's order; each is left out
// and the others are still written.
std::vector<std::filesystem::path> shoot(const std::filesystem::path& folder,
                                         const SettingsServices& services);

// What the mode uses of the app around it.
struct App {
    platform::runtime::Scheduler& loop;
    // The settings window's Mac and updater (its Updates tab).
    SettingsServices services;
    // Makes this process a regular app of the Mac, listed with a Dock icon, for as long as it runs.
    std::function<void()> becomeRegular;
    // The ordinary quit, ending the process with this status.
    std::function<void(int status)> terminate;
};

// Entry of the mode: makes the folder (a relative name is taken in the current folder, so the
// empty name is the current folder itself; missing parents are made) and the app a regular one,
// then on the loop's next turn renders every shot and quits the app with status 0, unless
// CORVELANE_SNAPSHOT_STAY is in the environment (any value): then it stays up as a regular app. Returns at
// once. A folder that cannot be made or takes no files, or any picture that could not be written, is named in
// one sentence on standard error and the app quits with status 1, stay or not.
void run(const std::string& dir, App app);

} // namespace corvelane::Snapshotter
