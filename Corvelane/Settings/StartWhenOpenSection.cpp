/*
 * Builds the card of apps whose being open starts a show, kept as bundle ids in
 * settings.detection.startWhenOpen. Each listed id gets a row with a remove button. The last row
 * holds an Add menu built by a closure over the store, so it reads the settings and running apps
 * when called, not when the section is built. The menu lists recorders not yet chosen, then other
 * running apps. Adding and removing are each one settings write.
 */
#include "Corvelane/Settings/CuesPage.hpp"
#include "Corvelane/Settings/RemoveButton.hpp"
#include "Corvelane/Settings/RunningApps.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"
#include "Platform/UI/Menu.hpp"

#include <algorithm>

namespace corvelane {

using namespace platform::ui;

namespace {

bool listed(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

MenuItem adding(StageStore& store, const std::string& title, const std::string& id) {
    StageStore* s = &store;
    return MenuItem::button(title, [s, id] {
        // Appends without checking for duplicates; addMenu leaves out ids already listed.
        s->editSettings([&](StageSettings& settings) { settings.detection.startWhenOpen.push_back(id); });
    });
}

std::vector<MenuItem> addMenu(StageStore& store) {
    const auto& chosen = store.settings().detection.startWhenOpen;
    std::vector<std::pair<std::string, std::string>> recorders; // (name, bundle id)
    // Recorders already chosen are skipped, and pairs are stored name first so the sort orders by
    // name.
    for (const auto& [id, name] : KnownApps::recorders()) {
        if (!listed(chosen, id)) {
            recorders.emplace_back(name, id);
        }
    }
    // Plain byte order by name; ties keep a fixed order by id, since the table itself has none.
    std::sort(recorders.begin(), recorders.end());
    std::vector<MenuItem> items{MenuItem::section("Recorders")};
    for (const auto& [name, id] : recorders) {
        items.push_back(adding(store, name, id));
    }
    items.push_back(MenuItem::section("Open now"));
    // Running apps come once per bundle id. Recorders are skipped because the section above offers
    // them, and Corvelane's own id is never offered.
    for (const AppInfo& app : runningAppsOncePerBundle(store.system())) {
        if (!listed(chosen, app.bundleID) && !KnownApps::recorders().contains(app.bundleID) &&
            app.bundleID != KnownApps::corvelane) {
            items.push_back(adding(store, app.name, app.bundleID));
        }
    }
    return items;
}

} // namespace

View StartWhenOpenSection(StageStore& store) {
    StageStore* s = &store;
    const auto& chosen = store.settings().detection.startWhenOpen;
    std::vector<View> rows;
    // The index goes into each row's id, so duplicate bundle ids still give distinct rows, e.g.
    // "a#0" and "a#2".
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::string& id = chosen[i];
        // std::erase removes every entry equal to the id, so with two copies listed, either button
        // removes both.
        const View remove = RemoveButton("Remove", [s, id] {
            s->editSettings(
                [&](StageSettings& settings) { std::erase(settings.detection.startWhenOpen, id); });
        });
        // The title is the known app name, else the bundle id itself; the id is always the detail.
        rows.push_back(SettingRow(KnownApps::name(id).value_or(id), id, "app.badge", false, remove)
                           .id(id + "#" + std::to_string(i)));
    }
    // The Add row is always present and last, and reads "None" while the list is empty.
    rows.push_back(SettingRow(chosen.empty() ? "None" : "Add another", std::nullopt, std::nullopt, true,
                              Menu(
                                  "Add", [s] { return addMenu(*s); }, MenuStyle::borderlessButton)
                                  .fixedSize()));
    return SettingsSection(
        "Start when these apps are open",
        "For recorders without recognisable controls (OBS, Loom, Screen Studio\u2026). The show runs "
        "for as long as the app is open.",
        std::move(rows));
}

} // namespace corvelane
