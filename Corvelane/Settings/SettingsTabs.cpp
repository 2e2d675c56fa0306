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

View SettingsTabs(StageStore& store, const SettingsServices& services) {
    StageStore* s = &store;
    const Binding<SettingsTab> selection{[s] { return s->settingsTab(); },
                                         [s](SettingsTab tab) { s->setSettingsTab(tab); }};
    const auto updates = services.updates;
    std::vector<Tab<SettingsTab>> tabs{
        {"Stage", "theatermasks", SettingsTab::stage, [s] { return StagePage(*s); }},
        {"Cues", "bolt.horizontal", SettingsTab::cues, [s, services] { return CuesPage(*s, services); }},
        {"Backdrop", "rectangle.inset.filled", SettingsTab::backdrop,
         [s, services] { return BackdropPage(*s, services); }},
        {"Menu Bar", "menubar.rectangle", SettingsTab::menuBar, [s] { return MenuBarPage(*s); }},
        {"Switches", "switch.2", SettingsTab::switches, [s, services] { return SwitchesPage(*s, services); }},
        {"Quiet", "moon", SettingsTab::quiet, [s, services] { return QuietPage(*s, services); }},
        {"Run Sheets", "list.bullet.clipboard", SettingsTab::runSheets, [s] { return RunSheetsPage(*s); }},
        {"Updates", "arrow.triangle.2.circlepath", SettingsTab::updates,
         [updates] { return updates ? ostrel::UpdateSettingsView(*updates) : EmptyView(); }},
    };
    return TabView(selection, std::move(tabs)).frame(660, 660);
}

} // namespace corvelane
