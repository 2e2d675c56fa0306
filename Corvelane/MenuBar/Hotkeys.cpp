/*
 * Registers the app's global hotkeys with the system service and routes each press to its action.
 * The first registerHotkeys call installs one press handler. Every call then unregisters all
 * earlier refs and empties refs_, handlers_ and failures_ before registering the new entries, so
 * each call replaces the whole set. The handler and the task it posts hold only weak references,
 * so a press after the object is gone does nothing. pressed looks the action up in handlers_ only
 * when the main queue runs the task.
 */
#include "Corvelane/MenuBar/Hotkeys.hpp"

#include "Corvelane/Launch/Harness.hpp"

namespace corvelane {

using platform::screen::EventHotKeyID;
using platform::screen::EventHotKeyRef;

std::vector<std::uint32_t> Hotkeys::registerHotkeys(std::vector<Entry> entries) {
    if (Harness::isTestRun()) {
        return {};
    }
    // installed_ is set once and never cleared, so later calls reuse the handler already
    // installed.
    if (!installed_) {
        installed_ = true;
        service_.installHotKeyHandler([weak = weak_from_this()](EventHotKeyID id) {
            if (const auto hotkeys = weak.lock()) {
                hotkeys->pressed(id);
            }
            return platform::screen::noErr;
        });
    }
    for (const auto& [id, ref] : refs_) {
        service_.unregisterEventHotKey(ref);
    }
    refs_.clear();
    handlers_.clear();
    failures_.clear();
    for (Entry& entry : entries) {
        if (!entry.hotkey.isUsable()) {
            continue;
        }
        EventHotKeyRef ref;
        const auto status = service_.registerEventHotKey(entry.hotkey.keyCode, entry.hotkey.modifiers,
                                                         EventHotKeyID{signature, entry.id}, ref);
        // A noErr status that still leaves a zero ref is counted as a failure.
        if (status == platform::screen::noErr && ref.value != 0) {
            refs_[entry.id] = ref;
            handlers_[entry.id] = std::move(entry.action);
        } else {
            failures_.push_back(entry.id);
        }
    }
    return failures_;
}

void Hotkeys::pressed(EventHotKeyID id) {
    // The press is only noted here; the action runs from the main queue, outside the event's
    // delivery.
    mainQueue_.post([weak = weak_from_this(), id = id.id] {
        const auto hotkeys = weak.lock();
        if (!hotkeys) {
            return;
        }
        if (const auto found = hotkeys->handlers_.find(id);
            found != hotkeys->handlers_.end() && found->second) {
            const auto action = found->second; // the action may register the hotkeys again
            action();
        }
    });
}

} // namespace corvelane
