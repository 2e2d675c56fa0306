#pragma once

#include "OstrelKit/UpdateUI/UpdateModel.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Media/Picture.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvelane {

// What the settings window uses of the Mac besides the store. The app hands over the emulated
// Mac's (onHost) with its own open panel; tests give fakes. A missing function does
// nothing (or finds nothing); without an updater the Updates tab is empty.
struct SettingsServices {
    // Clears the general pasteboard and puts the text on it as plain text.
    std::function<void(const std::string&)> copyText;
    // Opens the application at a path through the workspace; the result is not needed.
    std::function<void(const std::string&)> openApplication;
    // Runs the open panel for one image file; `done` gets its path, or none when cancelled.
    std::function<void(std::function<void(std::optional<std::string>)> done)> chooseImage;
    // The main screen's desktop picture; none without a main screen or a picture.
    std::function<std::optional<platform::media::Picture>()> desktopPicture;
    // Pauses (true) or resumes (false) the app's global hot keys: a hotkey field pauses them while
    // it records, so that a combination the app holds reaches the field instead of acting.
    std::function<void(bool paused)> pauseHotkeys;
    // The updater the Updates tab shows (the app's shared one).
    std::shared_ptr<ostrel::UpdateModel> updates;

    // The pasteboard, the workspace and the main display's desktop picture of `host`.
    static SettingsServices onHost(std::shared_ptr<platform::host::Host> host);
};

} // namespace corvelane
