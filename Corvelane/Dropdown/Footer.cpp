/*
 * Lays out the home page's foot: a leading spacer pushes three icon buttons to the trailing edge.
 * The buttons open settings on the run sheets tab, open settings without naming a tab, and quit
 * through the store.
 */
#include "Corvelane/Dropdown/Footer.hpp"

#include "Corvelane/DesignKit/IconButton.hpp"
#include "Corvelane/Dropdown/StoreAction.hpp"

namespace corvelane {

using namespace platform::ui;

Footer::operator View() const {
    return HStack(
        {VerticalAlignment::center, 4},
        {
            Spacer(),
            IconButton("list.bullet.clipboard", "Run sheets",
                       onStore(store, [](StageStore& s) { s.openSettings(SettingsTab::runSheets); })),
            // The tab last shown stays.
            IconButton("gearshape", "Settings",
                       onStore(store, [](StageStore& s) { s.openSettings(std::nullopt); })),
            // Quitting puts everything back on the way out.
            IconButton("power", "Quit Corvelane (puts everything back)",
                       onStore(store, [](StageStore& s) { s.quit(); })),
        });
}

} // namespace corvelane
