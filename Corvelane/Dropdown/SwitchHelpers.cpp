/*
 * Store reads and click actions that the switch views share; both actions go through onStore, so a
 * click after the store is gone does nothing.
 */
#include "Corvelane/Dropdown/SwitchHelpers.hpp"

#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/Dropdown/StoreAction.hpp"
#include "CorvelaneCore/Stage/CueSheet.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

std::optional<std::string> boardNote(const StageStore& store, SwitchKind kind) {
    const auto& notes = store.board().notes();
    const auto found = notes.find(kind);
    return found != notes.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<std::string> availabilityNote(const StageStore& store, SwitchKind kind) {
    // A switch with no matching effect in the cue sheet has no availability note.
    const auto effect = CueSheet::kind(kind);
    if (!effect) {
        return std::nullopt;
    }
    const auto found = store.availability().find(*effect);
    return found != store.availability().end() ? found->second.note() : std::nullopt;
}

std::function<void()> turnPage(const std::shared_ptr<StageStore>& store, PopoverRoute route) {
    return onStore(store, [route](StageStore& s) {
        platform::ui::withAnimation(Motion::unlessReduced(Motion::snappy), [&] { s.setRoute(route); });
    });
}

std::function<void()> flipSwitch(const std::shared_ptr<StageStore>& store, SwitchKind kind) {
    // As the switch was when the view was built: the click answers what the person saw.
    const bool isOn = store->board().isOn(kind);
    // When on, the request is isAction(kind): an action is asked to turn on again, so it runs,
    // while any other switch is asked to turn off.
    return onStore(store, [kind, isOn](StageStore& s) { s.setSwitch(kind, isOn ? isAction(kind) : true); });
}

} // namespace corvelane
