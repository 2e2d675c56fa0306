/*
 * Builds the settings section that lists the bundle ids kept visible during a show. Each id gets a
 * row with a remove button, and a final row's Add menu offers running apps not yet listed. Both
 * the rows and the menu items change the list only through StageStore::editSettings. The section
 * reads store.settings().keepVisible each time it is built and keeps no copy of its own. Display
 * names come from the running apps first, then KnownApps, then the raw bundle id.
 */
#include "Corvelane/Settings/RemoveButton.hpp"
#include "Corvelane/Settings/RunningApps.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Corvelane/Settings/StagePage.hpp"
#include "CorvelaneCore/Stage/CueSheet.hpp"
#include "CorvelaneCore/Stage/KnownApps.hpp"
#include "Platform/UI/Menu.hpp"

#include <algorithm>

namespace corvelane {

using namespace platform::ui;

namespace {

// The running app's name, else the built-in tables' name, else the bundle id itself.
std::string name(StageStore& store, const std::string& id) {
    for (const AppInfo& app : store.system().runningApps()) {
        if (app.bundleID == id) {
            return app.name;
        }
    }
    return KnownApps::name(id).value_or(id);
}

std::vector<MenuItem> addMenu(StageStore& store) {
    const auto& kept = store.settings().keepVisible;
    std::vector<AppInfo> apps;
    // Running apps are taken once per bundle, and the app's own bundle and ids already kept are
    // skipped, so the menu offers no id twice.
    for (AppInfo& app : runningAppsOncePerBundle(store.system())) {
        if (app.bundleID != KnownApps::corvelane &&
            std::find(kept.begin(), kept.end(), app.bundleID) == kept.end()) {
            apps.push_back(std::move(app));
        }
    }
    // stable_sort keeps the running-apps order among names that nameLess treats as equal.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const AppInfo& a, const AppInfo& b) { return CueSheet::nameLess(a.name, b.name); });
    // With nothing left to offer, the menu shows a single item with no action instead of being
    // empty.
    if (apps.empty()) {
        return {MenuItem::button("No other apps are open", nullptr, false)};
    }
    std::vector<MenuItem> items;
    // The store is captured by pointer, so it must outlive the menu and every item's action.
    StageStore* s = &store;
    for (const AppInfo& app : apps) {
        items.push_back(MenuItem::button(app.name, [s, id = app.bundleID] {
            s->editSettings([&](StageSettings& settings) { settings.keepVisible.push_back(id); });
        }));
    }
    return items;
}

View addButton(StageStore& store) {
    StageStore* s = &store;
    // The items come from a closure that reads the store when it is invoked, not from a list fixed
    // when this button is built.
    return Menu(
               "Add", [s] { return addMenu(*s); }, MenuStyle::borderlessButton)
        .fixedSize();
}

} // namespace

View KeepVisibleSection(StageStore& store) {
    const auto& kept = store.settings().keepVisible;
    std::vector<View> rows;
    if (kept.empty()) {
        rows.push_back(SettingRow("No apps yet", "Add apps you present from, like Keynote or a terminal.",
                                  std::nullopt, true, addButton(store)));
    } else {
        // A row's id joins the bundle id and its index; for example, an id at index 2 gets id +
        // "#2". This keeps row ids distinct even if the same bundle id appeared twice.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::string& id = kept[i];
            rows.push_back(SettingRow(name(store, id), id, std::nullopt, false,
                                      RemoveButton("Remove " + name(store, id),
                                                   [s = &store, id] {
                                                       // std::erase removes every occurrence of the id, not
                                                       // only this row's entry.
                                                       s->editSettings([&](StageSettings& settings) {
                                                           std::erase(settings.keepVisible, id);
                                                       });
                                                   }))
                               .id(id + "#" + std::to_string(i)));
        }
        rows.push_back(SettingRow("Add an app", std::nullopt, std::nullopt, true, addButton(store)));
    }
    return SettingsSection("Always keep visible",
                           "The app in front when the show starts, the app that's sharing, recorders such as "
                           "Tallowin, and Corvelane itself are always kept.",
                           std::move(rows));
}

} // namespace corvelane
