#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

struct MenuCommand {
    std::string title;
    std::function<void()> action; // runs on the main thread
};

enum class CommandPlacement {
    afterAppInfo, // right below the About item of the application menu
};

struct CommandGroup {
    CommandPlacement placement = CommandPlacement::afterAppInfo;
    std::vector<MenuCommand> items;
};

// The kit's menu commands: "Check for Updates…" below About, with no keyboard shortcut.
struct OstrelCommands {
    CommandGroup body() const;
};

} // namespace ostrel
