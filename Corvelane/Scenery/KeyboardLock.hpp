#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/Scenery/ScenePanel.hpp"
#include "Platform/Screen/EventSystem.hpp"

#include <functional>
#include <memory>

namespace corvelane {

// Swallows every key, modifier change and system key while the user cleans the keyboard; mouse
// events pass, so the card's button can end it. Every screen is dimmed; the main one shows the card.
class KeyboardLock : public std::enable_shared_from_this<KeyboardLock> {
public:
    KeyboardLock(MacContext& mac, platform::screen::WindowServer& server,
                 platform::screen::EventSystem& events)
        : mac_(mac), server_(server), events_(events) {}

    // Nothing when locked already. Throws StageError::failed without Accessibility trust, with no
    // screen to show the way out on, or when the system refuses the event tap; nothing is
    // installed then.
    void lock(std::function<void()> done);
    void unlock();
    bool isLocked() const { return tap != nullptr; }

    // The keyboard tap, in the main run loop and enabled while locked.
    std::shared_ptr<platform::screen::EventTap> tap;
    ScenePanels panels;

private:
    MacContext& mac_;
    platform::screen::WindowServer& server_;
    platform::screen::EventSystem& events_;
};

} // namespace corvelane
