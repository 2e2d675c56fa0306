#pragma once

#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

template <class T>
struct Tab {
    std::string title;
    std::string symbol; // a system symbol name shown above the title
    T tag;
    std::function<View()> content; // built only while its tab is selected
};

struct TabEntry {
    std::string title;
    std::string symbol;
};

// The tab view behind TabView<T>: tabs by position, the selected one and what choosing does.
View TabViewByIndex(std::vector<TabEntry> tabs, std::optional<std::size_t> selected,
                    std::function<void(std::size_t)> choose, std::function<View()> selectedContent);

// A settings-window tab view: a bar of tabs (symbol over title, the selected one highlighted)
// above the selected tab's content, which fills the rest. The bar follows `selection`; clicking a
// tab writes its tag (one write). Spoken as "tab" per tab, the selected one marked selected.
template <class T>
View TabView(Binding<T> selection, std::vector<Tab<T>> tabs) {
    std::vector<TabEntry> entries;
    auto tags = std::make_shared<std::vector<T>>();
    std::optional<std::size_t> selected;
    const T current = selection.get();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        entries.push_back({tabs[i].title, tabs[i].symbol});
        tags->push_back(tabs[i].tag);
        if (!selected && tabs[i].tag == current) {
            selected = i;
        }
    }
    std::function<View()> content = selected ? tabs[*selected].content : nullptr;
    return TabViewByIndex(
        std::move(entries), selected,
        [selection, tags](std::size_t i) {
            if (i < tags->size()) {
                selection.set((*tags)[i]);
            }
        },
        std::move(content));
}

} // namespace platform::ui
