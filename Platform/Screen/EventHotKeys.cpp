/*
 * Registers hot keys in the host's shared hot-key list and also keeps this app's own registrations
 * in a map keyed by reference number. press first looks for a matching registration of this app
 * and runs the handler. Failing that, it checks the shared list for another app's claim.
 */
#include "Platform/Screen/EventHotKeys.hpp"

#include "Platform/UI/KeyEvent.hpp"

#include <algorithm>

namespace platform::screen {

// Flags other than command, shift, option and control are dropped, so a press with extra flags can
// still match.
std::uint32_t carbonModifiers(std::uint64_t flags) {
    namespace F = ui::ModifierFlags;
    std::uint32_t mask = 0;
    mask |= (flags & F::command) ? CarbonModifiers::cmdKey : 0;
    mask |= (flags & F::shift) ? CarbonModifiers::shiftKey : 0;
    mask |= (flags & F::option) ? CarbonModifiers::optionKey : 0;
    mask |= (flags & F::control) ? CarbonModifiers::controlKey : 0;
    return mask;
}

OSStatus EventHotKeys::registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                                           EventHotKeyRef& out) {
    // An injected fault returns its number, or -1, and registers nothing.
    if (const auto fault = host_.enter(host::HostCall::registerHotKey,
                                       std::to_string(modifiers) + "+" + std::to_string(keyCode))) {
        return fault->number.value_or(-1);
    }
    const host::HotKeyRecord record{keyCode, modifiers, ownerPID_, ownerName_, id.signature, id.id, true};
    OSStatus status = noErr;
    // The taken check runs on the same state being changed, across every app's registrations.
    host_.change([&](host::HostState& state) {
        const bool taken = std::any_of(state.hotKeys.begin(), state.hotKeys.end(), [&](const auto& key) {
            return key.keyCode == keyCode && key.modifiers == modifiers;
        });
        if (taken) {
            status = eventHotKeyExistsErr;
            return;
        }
        state.hotKeys.push_back(record);
    });
    if (status == noErr) {
        // References start at 1 and only increase, so an unregistered reference is not handed out
        // again.
        out = EventHotKeyRef{nextRef_++};
        registered_.emplace(out.value, record);
    }
    return status;
}

OSStatus EventHotKeys::unregisterEventHotKey(EventHotKeyRef ref) {
    const auto found = registered_.find(ref.value);
    if (found == registered_.end()) {
        return paramErr;
    }
    const host::HotKeyRecord record = found->second;
    registered_.erase(found);
    // std::erase removes every record in the shared list equal to this one.
    host_.change([&](host::HostState& state) { std::erase(state.hotKeys, record); });
    return noErr;
}

EventHotKeys::Press EventHotKeys::press(std::uint16_t keyCode, std::uint64_t modifierFlags, bool toThisApp) {
    const std::uint32_t modifiers = carbonModifiers(modifierFlags);
    for (const auto& [ref, record] : registered_) {
        if (record.keyCode == keyCode && record.modifiers == modifiers) {
            // While paused, a press that would reach this app anyway is left to it as a plain key.
            if (paused_ && toThisApp) {
                return Press::none;
            }
            if (handler_) {
                handler_(EventHotKeyID{record.signature, record.id});
            }
            return Press::ours;
        }
    }
    // This app's own registrations were matched above, so only other owners count here.
    const auto& keys = host_.state().hotKeys;
    const bool otherApp = std::any_of(keys.begin(), keys.end(), [&](const host::HotKeyRecord& key) {
        return key.keyCode == keyCode && key.modifiers == modifiers && key.ownerPID != ownerPID_;
    });
    return otherApp ? Press::otherApp : Press::none;
}

} // namespace platform::screen
