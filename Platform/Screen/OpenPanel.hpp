#pragma once

#include "Platform/Screen/WindowServer.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::screen {

// NSOpenPanel for one file: a titled panel at the modal-panel level that lists one folder (its
// subfolders, then the files whose extension is allowed; hidden entries left out), goes into a
// folder on a click and up with "Enclosing Folder", selects a file on a click, and ends with
// "Open" (Return, with a file selected) or "Cancel" (Escape, or the close button). The app runs
// on while it is open; `done` gets the chosen path, or none when cancelled, once.
struct OpenPanelOptions {
    // Lower-case extensions without the dot, e.g. "png".
    std::vector<std::string> extensions;
    std::filesystem::path folder;
};

// The panel on screen, key and in front; the caller keeps the window for as long as it may be open.
std::shared_ptr<Window> beginOpenPanel(WindowServer& server, OpenPanelOptions options,
                                       std::function<void(std::optional<std::filesystem::path>)> done);

} // namespace platform::screen
