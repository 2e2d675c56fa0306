#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Screen/Window.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace corvelane {

// Every overlay window: a non-activating panel without title bar, shadow or background that
// never becomes key or main, joins all Spaces, stays put during Space switches and is skipped
// by window cycling.
class ScenePanel : public platform::screen::Window {
public:
    // Can join all Spaces, stationary, ignores cycling, full-screen auxiliary.
    static constexpr std::uint64_t overlayBehavior =
        platform::screen::CollectionBehavior::canJoinAllSpaces |
        platform::screen::CollectionBehavior::stationary |
        platform::screen::CollectionBehavior::ignoresCycle |
        platform::screen::CollectionBehavior::fullScreenAuxiliary;

    // A panel by the recipe at `level`, its content rectangle in AppKit's space.
    ScenePanel(platform::screen::WindowServer& server, Rect contentRect, std::int32_t level);

    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
};

using ScenePanels = std::vector<std::shared_ptr<ScenePanel>>;

// Orders every panel out, closes it and empties the list.
void closeAll(ScenePanels& panels);

} // namespace corvelane
