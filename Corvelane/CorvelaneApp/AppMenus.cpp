/*
 * Builds the app's three menus afresh each time they are needed and turns them into menu bar
 * entries and pull-downs. install gives each title a callback that rebuilds its CommandMenu,
 * converts it with menuItems and toggles the one shared pull-down under the title's rectangle. Key
 * presses go through performKeyEquivalent, which rebuilds the same menus and searches them.
 * Nothing is cached, so each item's enabled state matches the key window and store at the moment
 * of the click or press.
 */
#include "Corvelane/CorvelaneApp/AppMenus.hpp"

#include "Corvelane/Store/StageStore.hpp"
#include "OstrelKit/Ostrel/OstrelCommands.hpp"

namespace corvelane {

namespace Flags = platform::ui::ModifierFlags;

namespace {

// Dividers stay dividers. Every other item becomes a button with its title, action and enabled
// flag, and its key shown as text, or an empty string when it has none.
std::vector<platform::ui::MenuItem> menuItems(const CommandMenu& menu) {
    std::vector<platform::ui::MenuItem> items;
    for (const CommandItem& item : menu.items) {
        if (item.kind == CommandItem::Kind::divider) {
            items.push_back(platform::ui::MenuItem::divider());
        } else {
            items.push_back(platform::ui::MenuItem::button(item.title, item.action, item.enabled,
                                                           item.key ? item.key->display() : std::string()));
        }
    }
    return items;
}

// Items made here are always enabled; the key equivalent is optional.
CommandItem action(std::string title, std::function<void()> run, std::optional<KeyEquivalent> key = {}) {
    return {CommandItem::Kind::action, std::move(title), std::move(run), true, std::move(key)};
}

} // namespace

AppMenus::AppMenus(platform::screen::WindowServer& server, Actions actions)
    : server_(server), actions_(std::move(actions)), pullDown_(server) {}

void AppMenus::install() {
    platform::screen::MainMenu menu;
    menu.entries.push_back({"Corvelane", [this](const platform::screen::Rect& title) {
                                pullDown_.toggle(title, menuItems(appMenu()));
                            }});
    menu.entries.push_back({"Edit", [this](const platform::screen::Rect& title) {
                                pullDown_.toggle(title, menuItems(editMenu()));
                            }});
    menu.entries.push_back({"Show", [this](const platform::screen::Rect& title) {
                                pullDown_.toggle(title, menuItems(showMenu()));
                            }});
    menu.performKeyEquivalent = [this](const platform::ui::KeyEvent& event) {
        return performKeyEquivalent(event);
    };
    server_.setMainMenu(std::move(menu));
}

CommandMenu AppMenus::appMenu() const {
    CommandMenu menu{"Corvelane", {action("About Corvelane", actions_.about)}};
    // The kit's commands go right after About.
    for (const auto& command : ostrel::OstrelCommands().body().items) {
        menu.items.push_back(action(command.title, command.action));
    }
    menu.items.push_back(CommandItem::divider());
    // Settings opens with no tab chosen, whereas the Show menu's item asks for the run sheets tab.
    menu.items.push_back(action(
        "Settings…", [open = actions_.openSettings] { open(std::nullopt); },
        KeyEquivalent{",", Flags::command}));
    menu.items.push_back(CommandItem::divider());
    menu.items.push_back(action("Quit Corvelane", actions_.quit, KeyEquivalent{"q", Flags::command}));
    return menu;
}

CommandMenu AppMenus::editMenu() const {
    using platform::ui::EditCommand;
    // Each command goes to the key window's focused text field, enabled when it can act there.
    const auto window = server_.keyWindow();
    CommandMenu menu{"Edit", {}};
    for (const auto& standard : platform::ui::standardEditCommands) {
        const EditCommand command = standard.command;
        menu.items.push_back({CommandItem::Kind::action, standard.title,
                              [target = std::weak_ptr(window), command] {
                                  if (const auto window = target.lock()) {
                                      window->performEditCommand(command);
                                  }
                              },
                              window && window->isVisible() && window->validateEditCommand(command),
                              KeyEquivalent{standard.key, standard.modifierFlags}});
        // Redo gets a divider after it, setting it apart from the commands that follow.
        if (command == EditCommand::redo) {
            menu.items.push_back(CommandItem::divider());
        }
    }
    return menu;
}

CommandMenu AppMenus::showMenu() const {
    return corvelane::showMenu(*StageStore::shared(),
                               [open = actions_.openSettings] { open(SettingsTab::runSheets); });
}

bool AppMenus::performKeyEquivalent(const platform::ui::KeyEvent& event) {
    // Menus are searched in the order app, Edit, Show. The first item that is enabled, has an
    // action and matches the press wins, so a key in two menus runs only the earlier one.
    for (const CommandMenu& menu : {appMenu(), editMenu(), showMenu()}) {
        for (const CommandItem& item : menu.items) {
            if (item.key && item.enabled && item.action && item.key->matches(event)) {
                // The pull-down closes before the action runs, so no open menu is left over
                // whatever the action shows.
                pullDown_.close();
                item.action();
                return true;
            }
        }
    }
    return false;
}

} // namespace corvelane
