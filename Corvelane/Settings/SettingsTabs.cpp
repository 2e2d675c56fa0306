/*
 * Assembles the settings window's tab view. The selected tab is read from the store and written
 * back to it. Each tab pairs a label from tabLabel, a symbol name and a closure that builds its
 * page. The closures hold a pointer to the store and a copy of the services, so the store must
 * outlive the returned view.
 */
#include "Corvelane/Settings/SettingsTabs.hpp"

#include "Corvelane/Settings/BackdropPage.hpp"
#include "Corvelane/Settings/CuesPage.hpp"
#include "Corvelane/Settings/MenuBarPage.hpp"
#include "Corvelane/Settings/QuietPage.hpp"
#include "Corvelane/Settings/RunSheetsPage.hpp"
#include "Corvelane/Settings/StagePage.hpp"
#include "Corvelane/Settings/SwitchesPage.hpp"
#include "OstrelKit/UpdateUI/UpdateSettingsView.hpp"
#include "Platform/UI/TabView.hpp"

namespace corvelane {

using namespace platform::ui;

std::string tabLabel(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::stage:
        return "Stage";
    case SettingsTab::cues:
        return "Cues";
    case SettingsTab::backdrop:
        return "Backdrop";
    case SettingsTab::menuBar:
        return "Menu Bar";
    case SettingsTab::switches:
        return "Switches";
    case SettingsTab::quiet:
        return "Quiet";
    case SettingsTab::runSheets:
        return "Run Sheets";
    case SettingsTab::updates:
        return "Updates";
    }
    // Reached only by a value outside the enumeration, which gets an empty label.
    return {};
}

View SettingsTabs(StageStore& store, const SettingsServices& services) {
    // The selection binding and every page closure hold this pointer, not a reference, so they
    // stay valid only while the store lives.
    StageStore* s = &store;
    const Binding<SettingsTab> selection{[s] { return s->settingsTab(); },
                                         [s](SettingsTab tab) { s->setSettingsTab(tab); }};
    // Copied out so the Updates closure holds just the shared updater rather than all the
    // services.
    const auto updates = services.updates;
    // Takes every label from tabLabel, so a tab's label and the window title while it is selected
    // stay the same text.
    const auto item = [](SettingsTab tab, std::string symbol, std::function<View()> page) {
        return Tab<SettingsTab>{tabLabel(tab), std::move(symbol), tab, std::move(page)};
    };
    // The order of this list is the order of the tabs; when no updater was given, the Updates tab
    // builds an empty view.
    std::vector<Tab<SettingsTab>> tabs{
        item(SettingsTab::stage, "theatermasks", [s] { return StagePage(*s); }),
        item(SettingsTab::cues, "bolt.horizontal", [s, services] { return CuesPage(*s, services); }),
        item(SettingsTab::backdrop, "rectangle.inset.filled",
             [s, services] { return BackdropPage(*s, services); }),
        item(SettingsTab::menuBar, "menubar.rectangle", [s] { return MenuBarPage(*s); }),
        item(SettingsTab::switches, "switch.2", [s, services] { return SwitchesPage(*s, services); }),
        item(SettingsTab::quiet, "moon", [s, services] { return QuietPage(*s, services); }),
        item(SettingsTab::runSheets, "list.bullet.clipboard", [s] { return RunSheetsPage(*s); }),
        item(SettingsTab::updates, "arrow.triangle.2.circlepath",
             [updates] { return updates ? ostrel::UpdateSettingsView(*updates) : EmptyView(); }),
    };
    // 660 × 660, or less tall in a window cut to a small screen: the pages scroll in what is left.
    return TabView(selection, std::move(tabs))
        .frame(FrameLimits{.idealHeight = 660, .maxHeight = 660})
        .frame(660, std::nullopt);
}

} // namespace corvelane
