// The store's side of the outside cues: the cue words and the global hotkeys.
#include "Corvelane/Store/AsciiCase.hpp"
#include "Corvelane/Store/StageStore.hpp"

#include <cstddef>
#include <cstdint>

namespace corvelane {

namespace {

// Switch hotkeys take 100 plus their index in allSwitchKinds, so each entry sent for registration
// has its own id, apart from this stage hotkey's 1.
constexpr std::uint32_t stageHotkeyID = 1;
constexpr std::uint32_t firstSwitchHotkeyID = 100;

} // namespace

// The word is lowercased first, so "Start" or "STOP" match too. Any word other than start, stop or
// extend toggles the show: a dark show starts, any other show stops.
void StageStore::cue(const std::string& word, const std::string& how) {
    const std::string cueWord = lowercased(word);
    if (cueWord == "start") {
        if (show_->isDark()) {
            startShow(how);
        } else {
            // Goes live from the countdown, or marks a live show as started by hand.
            show_->start(how);
        }
    } else if (cueWord == "stop") {
        stopShow();
    } else if (cueWord == "extend") {
        show_->extend(15);
        sync();
    } else if (show_->isDark()) {
        startShow(how);
    } else {
        stopShow();
    }
}

void StageStore::registerHotkeys() {
    LiveServices* live = liveServices();
    // Without live services nothing is registered and hotkeyProblem_ keeps its last value.
    if (!live) {
        return;
    }
    std::vector<LiveServices::HotkeyEntry> entries;
    if (const auto& hotkey = settings_.stageHotkey) {
        // The text of the combination as it was when registered.
        entries.push_back(
            {stageHotkeyID, *hotkey, weakly([how = "Started with " + hotkey->display()](StageStore& store) {
                 // The show's state is read when the key is pressed, not when it is registered, so
                 // one hotkey both starts and stops.
                 if (store.show().isDark()) {
                     store.startShow(how);
                 } else {
                     store.stopShow();
                 }
             })});
    }
    for (std::size_t i = 0; i < allSwitchKinds.size(); ++i) {
        const SwitchKind kind = allSwitchKinds[i];
        if (const auto hotkey = settings_.prefs(kind).hotkey) {
            entries.push_back({firstSwitchHotkeyID + static_cast<std::uint32_t>(i), *hotkey,
                               weakly([kind](StageStore& store) { store.toggleSwitch(kind); })});
        }
    }
    // Only the number of returned ids matters below. For example, 0 clears the problem, 1 gives "A
    // hotkey is already used by another app." and 2 or more give "Some hotkeys are …".
    const std::vector<std::uint32_t> failures = live->registerHotkeys(std::move(entries));
    publish(hotkeyProblem_, [&failures]() -> std::optional<std::string> {
        if (failures.empty()) {
            return std::nullopt;
        }
        return std::string(failures.size() == 1 ? "A hotkey is" : "Some hotkeys are") +
               " already used by another app.";
    });
}

} // namespace corvelane
