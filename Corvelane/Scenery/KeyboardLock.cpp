#include "Corvelane/Scenery/KeyboardLock.hpp"

#include "Corvelane/Scenery/LockCard.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "Platform/Host/SystemServices.hpp"

namespace corvelane {

using namespace platform::screen;

namespace {

// Key down and up, modifier changes and the media, brightness and volume keys; the pointer's
// events are left alone.
constexpr std::uint64_t keyboardEvents =
    eventMaskBit(CGEventType::keyDown) | eventMaskBit(CGEventType::keyUp) |
    eventMaskBit(CGEventType::flagsChanged) | eventMaskBit(CGEventType::systemDefined);

} // namespace

void KeyboardLock::lock(std::function<void()> done) {
    if (isLocked()) {
        return;
    }
    if (!platform::host::Permissions(mac_.host()).isProcessTrusted()) {
        throw StageError::failed("Allow Corvelane in Privacy & Security \xE2\x80\xBA Accessibility");
    }
    const auto screens = server_.screens();
    // Without a screen there would be no card, and no way out but an auto-off time.
    if (screens.empty()) {
        throw StageError::failed("There's no screen to show the keyboard lock on");
    }
    auto created = events_.taps().tapCreate(
        CGEventTapLocation::sessionEventTap, CGEventTapPlacement::headInsertEventTap,
        CGEventTapOptions::defaultTap, keyboardEvents,
        [weak = weak_from_this()](CGEventType type, const CGEvent& event) -> std::optional<CGEvent> {
            if (type == CGEventType::tapDisabledByTimeout || type == CGEventType::tapDisabledByUserInput) {
                // The system turned the tap off: the lock holds until the user ends it.
                if (const auto lock = weak.lock(); lock && lock->tap) {
                    lock->tap->enable(true);
                }
                return event;
            }
            return std::nullopt;
        });
    if (!created) {
        throw StageError::failed("macOS didn't allow the keyboard lock");
    }
    created->addToRunLoop();
    created->enable(true);
    tap = std::move(created);

    const auto main = server_.mainScreen();
    for (const auto& screen : screens) {
        auto panel = std::make_shared<ScenePanel>(server_, screen.frame, WindowLevel::screenSaver);
        const bool isMain = main && *main == screen;
        panel->setContentView([done, isMain] { return LockCard(done, isMain); });
        panel->setFrame(screen.frame, false);
        panel->orderFrontRegardless();
        panels.push_back(std::move(panel));
    }
}

void KeyboardLock::unlock() {
    if (tap) {
        tap->enable(false);
        tap->removeFromRunLoop();
        tap.reset();
    }
    closeAll(panels);
}

} // namespace corvelane
