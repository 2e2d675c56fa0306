#pragma once

#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform::screen {

using OSStatus = std::int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus eventHotKeyExistsErr = -9878;

// Carbon's modifier mask bits for hot keys.
namespace CarbonModifiers {
constexpr std::uint32_t cmdKey = 256, shiftKey = 512, optionKey = 2048, controlKey = 4096;
} // namespace CarbonModifiers

// The Carbon mask for a key event's modifier flags (command, shift, option, control only).
std::uint32_t carbonModifiers(std::uint64_t modifierFlags);

struct EventHotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    friend bool operator==(const EventHotKeyID&, const EventHotKeyID&) = default;
};

// A registered hot key, as RegisterEventHotKey hands it back.
struct EventHotKeyRef {
    std::int64_t value = 0;
    friend bool operator==(const EventHotKeyRef&, const EventHotKeyRef&) = default;
};

// Global hot keys (the Carbon event manager's RegisterEventHotKey), kept in the host's hot-key
// registry beside the other apps' so that a combination another app holds is refused.
class EventHotKeys {
public:
    EventHotKeys(host::Host& host, std::int32_t ownerPID, std::string ownerName)
        : host_(host), ownerPID_(ownerPID), ownerName_(std::move(ownerName)) {}

    // RegisterEventHotKey: noErr and a reference, eventHotKeyExistsErr when the combination is
    // already registered (by any app), or the status of a fault injected for registerHotKey.
    OSStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                                 EventHotKeyRef& out);
    // UnregisterEventHotKey: paramErr for a reference that is not registered.
    OSStatus unregisterEventHotKey(EventHotKeyRef ref);
    // InstallEventHandler for hot-key presses on the application's event target: the handler gets
    // the pressed hot key's identity.
    void installHotKeyHandler(std::function<OSStatus(EventHotKeyID)> handler) {
        handler_ = std::move(handler);
    }

    // Paused while this app records a shortcut: a press of one of its own hot keys that would reach
    // this app anyway is not taken, so the recording sees the combination. The registrations stay,
    // so no other app can take them meanwhile, and other apps' hot keys work as ever.
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }

    enum class Press { none, ours, otherApp };
    // A key press: one of ours runs the handler (paused, it goes on as a plain key when
    // `toThisApp`); another app's is taken by that app.
    Press press(std::uint16_t keyCode, std::uint64_t modifierFlags, bool toThisApp);

private:
    host::Host& host_;
    std::int32_t ownerPID_;
    std::string ownerName_;
    std::map<std::int64_t, host::HotKeyRecord> registered_;
    std::int64_t nextRef_ = 1;
    std::function<OSStatus(EventHotKeyID)> handler_;
    bool paused_ = false;
};

} // namespace platform::screen
