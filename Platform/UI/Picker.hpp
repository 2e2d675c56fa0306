#pragma once

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

enum class PickerStyle { menu, segmented };

template <class T>
struct PickerOption {
    std::string title;
    std::optional<std::string> symbol; // a system symbol name shown before the title
    T tag;
};

struct PickerEntry {
    std::string title;
    std::optional<std::string> symbol;
};

// The picker behind Picker<T>: entries by position, the selected one (none when the binding
// holds no entry's tag) and what choosing one does.
View PickerView(std::string label, std::vector<PickerEntry> entries, std::optional<std::size_t> selected,
                std::function<void(std::size_t)> choose, PickerStyle style);

// Chooses one of `options`, writing its tag to `selection` (one write per choice). The menu style
// is a pop-up button that opens its list as a floating layer (the chosen entry checked); the
// segmented style shows every option side by side. The label shows before the control unless
// labels are hidden. Spoken as "popup" (value: the chosen title) or "segmented" with one "segment"
// per option.
template <class T>
View Picker(std::string label, Binding<T> selection, std::vector<PickerOption<T>> options,
            PickerStyle style = PickerStyle::menu) {
    std::vector<PickerEntry> entries;
    auto tags = std::make_shared<std::vector<T>>();
    std::optional<std::size_t> selected;
    const T current = selection.get();
    for (std::size_t i = 0; i < options.size(); ++i) {
        entries.push_back({options[i].title, options[i].symbol});
        tags->push_back(options[i].tag);
        if (!selected && options[i].tag == current) {
            selected = i;
        }
    }
    return PickerView(
        std::move(label), std::move(entries), selected,
        [selection, tags](std::size_t i) {
            if (i < tags->size()) {
                selection.set((*tags)[i]);
            }
        },
        style);
}

} // namespace platform::ui
