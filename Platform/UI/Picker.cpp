/*
 * Builds the two picker looks from entries addressed by position. The menu style is a pop-up
 * button whose face stacks every entry's label, so it sizes to the widest one, and which opens a
 * checked menu as a floating layer. The segmented style is a row of segment buttons with a raised
 * pill on the chosen one and dividers between the others. PickerView drops an out-of-range
 * selection, then wraps the chosen look in a StatefulView so the pop-up can keep its open flag and
 * menu highlight in that view's Scope. Both looks report a choice only by calling `choose` with
 * the entry's index.
 */
#include "Platform/UI/Picker.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Menu.hpp"
#include "Platform/UI/Node.hpp"

namespace platform::ui {

namespace {

// Segments draw no bezel of their own: pressing only dims the label to 75% opacity, because the
// track and the pill come from segmented().
class SegmentStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        return configuration.label.opacity(configuration.isPressed ? 0.75 : 1);
    }
};

// The pop-up face is a bezel that is given the pressed state, so holding the button changes its
// look.
class PopUpStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        return look::bezel(configuration.label, 5, configuration.isPressed);
    }
};

// `title`: the text is the one an open pop-up menu lines its chosen entry up with.
View entryLabel(const PickerEntry& entry, double size, bool title = false) {
    // A symbol is drawn one point smaller than the title: at size 13 the symbol gets 12.
    std::vector<View> parts;
    if (entry.symbol) {
        parts.push_back(Symbol(*entry.symbol).font(Font::system(size - 1)));
    }
    const View text = Text(entry.title).lineLimit(1);
    // Only the flagged label's text carries floatingTitleId, so exactly one text is there to line
    // up with when the menu opens.
    parts.push_back(title ? text.id(floatingTitleId) : text);
    return HStack({.spacing = 4}, std::move(parts)).font(Font::system(size));
}

View withLabel(const std::string& label, bool showsLabel, View control) {
    // With no visible label the control stands alone; it still carries `label` as its
    // accessibility label.
    if (!showsLabel || label.empty()) {
        return control;
    }
    // The visible label text is hidden from accessibility because both controls already speak
    // `label` as their own accessibility label.
    return HStack({.spacing = 8}, {Text(label).font(Font::system(13)).accessibilityHidden(true), control});
}

View popUp(const std::string& label, const std::vector<PickerEntry>& entries,
           std::optional<std::size_t> selected, const std::function<void(std::size_t)>& choose,
           Scope& scope) {
    // The open flag lives in this StatefulView's scope under "open", so it survives from frame to
    // frame.
    auto open = scope.state("open", false);
    const MenuHighlight highlight = menuHighlight(scope);
    const bool enabled = scope.environment().isEnabled;
    // With no selection the spoken value is empty, and the face shows no visible title.
    const std::string title = selected ? entries[*selected].title : std::string();
    // As wide as its widest entry unless given a width, like the Mac's pop-up buttons: the others
    // are laid out unseen. In a narrower width the title is cut short.
    std::vector<View> labels;
    // Every entry is laid out in the same ZStack. The ZStack takes the widest label's width, so
    // the button does not resize when the choice changes. `selected == i` is false for every i
    // when nothing is selected.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const View l = entryLabel(entries[i], 13, selected == i);
        labels.push_back(selected == i ? l : l.opacity(0).accessibilityHidden(true));
    }
    // The face is at least 60 by 22 points and may grow without limit in width.
    const View face =
        HStack({.spacing = 6}, {ZStack(Alignment::leading, std::move(labels)).foregroundStyle(Color::primary),
                                Spacer(0), look::popUpIndicator()})
            .padding(EdgeInsets{3, 8, 3, 3})
            .frame(FrameLimits{.minWidth = 60, .maxWidth = infinity, .minHeight = 22});
    // It opens with the chosen entry highlighted.
    View button = Button(
                      [open, highlight, selected] {
                          // Pressing toggles the flag, so a second press closes the menu. With no
                          // selection the highlight is set to none.
                          highlight.set(selected);
                          open.set(!open.get());
                      },
                      face)
                      .buttonStyle(PopUpStyle())
                      .opacity(look::enabledOpacity(enabled))
                      .accessibilityRole("popup")
                      .accessibilityLabel(label)
                      .accessibilityValue(title);
    // Menu items exist only while the menu is open. Each item captures its own index, so choosing
    // it calls `choose` with that position.
    if (open.get()) {
        std::vector<MenuItem> items;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            MenuItem item = MenuItem::button(entries[i].title, [choose, i] { choose(i); });
            item.checked = selected == i;
            items.push_back(std::move(item));
        }
        // As on a Mac, the menu opens over the button with the chosen entry on the button's text.
        button = withOpenMenu(
            button, std::move(items), highlight, [open] { open.set(false); }, true,
            FloatingPlacement::overTitle);
    }
    return button;
}

View segmented(const std::string& label, const std::vector<PickerEntry>& entries,
               std::optional<std::size_t> selected, const std::function<void(std::size_t)>& choose,
               bool enabled) {
    std::vector<View> segments;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool on = selected == i;
        // A one-point divider goes on the leading edge of a segment unless it is the first, the
        // chosen one, or the one right after the chosen one, so no line touches the pill. With 4
        // segments and selection 1, only segment 3 gets one. With no selection, every segment
        // after the first gets one.
        const bool divider = i > 0 && !on && selected != i - 1;
        View content = entryLabel(entries[i], 12)
                           .foregroundStyle(Color::primary)
                           .padding(EdgeInsets{2, 10, 2, 10})
                           .frame(FrameLimits{.minWidth = 28, .minHeight = 20});
        // The chosen segment gets a rounded pill behind it, white in light mode and grey in dark
        // mode, with a faint shadow. It is inset 1 pt so the track shows around it.
        if (on) {
            content = content.background(RoundedRectangle(5)
                                             .fill(Color::dynamic(Color::hex(0xFFFFFF), Color::hex(0x656568)))
                                             .shadow(Color::rgb(0, 0, 0, 0.22), 1, 0, 0.5)
                                             .padding(1));
        }
        if (divider) {
            content = content.overlay(
                Rectangle()
                    .fill(Color::dynamic(Color::rgb(0, 0, 0, 0.14), Color::rgb(1, 1, 1, 0.14)))
                    .frame(1, 12),
                Alignment::leading);
        }
        // contentShape makes the whole padded frame respond to presses, not only the glyphs of the
        // label.
        View segment = Button([choose, i] { choose(i); }, content.contentShape(RectangleShape()))
                           .buttonStyle(SegmentStyle())
                           .accessibilityRole("segment")
                           .accessibilityLabel(entries[i].title);
        if (on) {
            segment = segment.accessibilityAddTraits(AccessibilityTrait::isSelected);
        }
        // Segments are identified by their index, so each one keeps its state across frames for as
        // long as the entry order holds.
        segments.push_back(segment.id(std::to_string(i)));
    }
    // The row is fixed to its ideal width horizontally and does not stretch. The track fill and
    // the hairline border then wrap all the segments, and the row becomes an accessibility
    // container of its segments.
    return HStack({.spacing = 0}, std::move(segments))
        .fixedSize(true, false)
        .background(
            RoundedRectangle(6).fill(Color::dynamic(Color::rgb(0, 0, 0, 0.06), Color::rgb(1, 1, 1, 0.08))))
        .overlay(RoundedRectangle(6).strokeBorder(
            Color::dynamic(Color::rgb(0, 0, 0, 0.08), Color::rgb(1, 1, 1, 0.05)), 0.5))
        .opacity(look::enabledOpacity(enabled))
        .accessibilityElement(AccessibilityChildBehavior::contain)
        .accessibilityRole("segmented")
        .accessibilityLabel(label);
}

} // namespace

View PickerView(std::string label, std::vector<PickerEntry> entries, std::optional<std::size_t> selected,
                std::function<void(std::size_t)> choose, PickerStyle style) {
    // An index past the end is treated as no selection, which keeps `entries[*selected]` in popUp
    // within bounds.
    if (selected && *selected >= entries.size()) {
        selected.reset();
    }
    // The captured values are reused each time the body runs; only the environment and the scope
    // state can differ between runs.
    return StatefulView([label = std::move(label), entries = std::move(entries), selected,
                         choose = std::move(choose), style](Scope& scope) {
        const bool showsLabel = !scope.environment().labelsHidden;
        // Any style other than menu gives the segmented look, which reads the enabled flag
        // directly because it keeps no scope state.
        View control = style == PickerStyle::menu
                           ? popUp(label, entries, selected, choose, scope)
                           : segmented(label, entries, selected, choose, scope.environment().isEnabled);
        return withLabel(label, showsLabel, control);
    });
}

} // namespace platform::ui
