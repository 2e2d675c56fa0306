#include "Corvelane/Dropdown/HomeView.hpp"

#include "Corvelane/DesignKit/Banner.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/ActionRow.hpp"
#include "Corvelane/Dropdown/CueListView.hpp"
#include "Corvelane/Dropdown/DropdownPage.hpp"
#include "Corvelane/Dropdown/Footer.hpp"
#include "Corvelane/Dropdown/StageHeader.hpp"
#include "Corvelane/Dropdown/StoreAction.hpp"
#include "Corvelane/Dropdown/SwitchGrid.hpp"

#include <algorithm>

namespace corvelane {

using namespace platform::ui;

namespace {

// What a show's end put back as it was.
int restoredCount(const RunSheet& sheet) {
    return int(std::count_if(sheet.strike.begin(), sheet.strike.end(), [](const CueRecord& record) {
        return record.outcome == CueOutcome::restored();
    }));
}

// `afterQuit`: what was put back was left by a quit that could not write the journal, not by a
// crash. `waited`: it was put back later in the run, once the journal could record it.
std::string recoveredText(const RunSheet& sheet, bool afterQuit, bool waited) {
    const int n = restoredCount(sheet);
    const int k = sheet.leftAlone();
    std::string text =
        afterQuit ? "Corvelane quit before it could put everything back. " : "Corvelane quit during a show. ";
    text += waited ? "Once it could write its journal, it put back " : "At launch it put back ";
    text += std::to_string(n) + (n == 1 ? " thing" : " things");
    if (k > 0) {
        text += " and left " + std::to_string(k) + " you'd changed yourself";
    }
    return text + ".";
}

std::string endedText(const RunSheet& sheet) {
    const int n = restoredCount(sheet);
    const int k = sheet.leftAlone();
    const int p = sheet.problems();
    std::string text =
        "Curtain down · " + std::to_string(n) + (n == 1 ? " change" : " changes") + " put back";
    if (k > 0) {
        text += ", " + std::to_string(k) + " left as you set " + (k == 1 ? "it" : "them");
    }
    if (p >= 1) {
        text += ", " + std::to_string(p) + " couldn't be";
    }
    return text + ".";
}

const auto showRunSheets = [](StageStore& s) { s.openSettings(SettingsTab::runSheets); };

// The one banner the home page shows, the first that applies: a journal that cannot be written,
// a recovery at launch, the end of the last show (only while dark), a hotkey another app holds.
std::optional<View> notes(const std::shared_ptr<StageStore>& store) {
    if (const auto& problem = store->journalProblem()) {
        // Not dismissed: it goes once the journal can be written and what waited is put back.
        return Banner("exclamationmark.triangle", *problem, Theme::velvet, Theme::velvetSoft);
    }
    if (const auto& sheet = store->recovered()) {
        return Banner("arrow.uturn.backward.circle",
                      recoveredText(*sheet, store->director().leftByQuit(), store->recoveryWaited()),
                      Theme::light, Theme::lightSoft, "Run sheet", onStore(store, showRunSheets),
                      onStore(store, [](StageStore& s) { s.setRecovered(std::nullopt); }));
    }
    if (const auto& sheet = store->justEnded(); sheet && store->phase().isDark()) {
        // Details only when there is more to read than the count.
        const bool worthDetails = sheet->leftAlone() >= 1 || sheet->problems() >= 1;
        return Banner("checkmark.circle", endedText(*sheet), Theme::sage, Theme::sage.opacity(0.12),
                      worthDetails ? std::optional<std::string>("Details") : std::nullopt,
                      worthDetails ? onStore(store, showRunSheets) : nullptr,
                      onStore(store, [](StageStore& s) { s.setJustEnded(std::nullopt); }));
    }
    if (const auto& problem = store->hotkeyProblem()) {
        return Banner("keyboard", *problem + " Pick another in Settings.", Theme::velvet, Theme::velvetSoft,
                      "Settings", onStore(store, [](StageStore& s) { s.openSettings(SettingsTab::cues); }));
    }
    return std::nullopt;
}

} // namespace

HomeView::operator View() const {
    // Named, so a banner coming or going leaves the state of the views below it in place.
    std::vector<View> middle{View(ActionRow{store}).id("actions")};
    if (auto banner = notes(store)) {
        middle.push_back(banner->id("notes"));
    }
    middle.push_back(View(CueListView{store}).id("cues"));
    middle.push_back(View(SwitchGrid{store}).id("switches"));
    return dropdownPage(View(StageHeader{store}).id("header"), std::move(middle),
                        View(Footer{store}).id("footer"));
}

} // namespace corvelane
