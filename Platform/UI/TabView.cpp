/*
 * Builds the tab view's layout: a full-width bar of tab buttons, a 1-point rule, then the selected
 * page stretched to fill the rest. Each button shows a symbol over a title and calls `choose` with
 * its index. The selected tab is tinted with the accent colour and backed by a rounded highlight.
 */
#include "Platform/UI/TabView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"

namespace platform::ui {

namespace {

// Shows the bare label as the button, with no chrome, dimmed to 70% opacity while pressed.
class TabButtonStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        return configuration.label.opacity(configuration.isPressed ? 0.7 : 1);
    }
};

View tabButton(const TabEntry& tab, bool selected, std::function<void()> choose) {
    const ShapeStyle ink = selected ? ShapeStyle(SystemColor::accent) : ShapeStyle(Color::secondary);
    View label =
        VStack({.spacing = 3},
               {Symbol(tab.symbol).font(Font::system(17)).foregroundStyle(ink),
                Text(tab.title)
                    .font(Font::system(11, selected ? FontWeight::medium : FontWeight::regular))
                    .foregroundStyle(selected ? ShapeStyle(Color::primary) : ShapeStyle(Color::secondary))
                    .lineLimit(1)})
            .padding(EdgeInsets{4, 6, 4, 6})
            .frame(FrameLimits{.minWidth = 58});
    if (selected) {
        label = label.background(
            RoundedRectangle(6).fill(Color::dynamic(Color::rgb(0, 0, 0, 0.07), Color::rgb(1, 1, 1, 0.1))));
    }
    // The rectangular content shape makes the whole padded label respond to clicks, not only its
    // symbol and text.
    View button = Button(std::move(choose), label.contentShape(RectangleShape()))
                      .buttonStyle(TabButtonStyle())
                      .accessibilityRole("tab")
                      .accessibilityLabel(tab.title);
    // Only the selected button carries the selected trait, so assistive technology can tell which
    // tab is current.
    return selected ? button.accessibilityAddTraits(AccessibilityTrait::isSelected) : button;
}

} // namespace

View TabViewByIndex(std::vector<TabEntry> tabs, std::optional<std::size_t> selected,
                    std::function<void(std::size_t)> choose, std::function<View()> selectedContent) {
    std::vector<View> buttons;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // `selected == i` is false for every tab when nothing is selected. Each button's identity
        // is its index.
        buttons.push_back(
            tabButton(tabs[i], selected == i, [choose, i] { choose(i); }).id(std::to_string(i)));
    }
    const View bar = HStack({.spacing = 2}, std::move(buttons))
                         .padding(EdgeInsets{2, 8, 6, 8})
                         .frame(FrameLimits{.maxWidth = infinity})
                         .background(SystemColor::toolbar);
    // A separator line with a height of 1 and no width set, tinted differently in light and dark
    // appearance.
    const View rule = Rectangle()
                          .fill(Color::dynamic(Color::rgb(0, 0, 0, 0.12), Color::rgb(0, 0, 0, 0.5)))
                          .frame(std::nullopt, 1);
    // The page is identified by its tab, so each page keeps its own state.
    const View page =
        (selectedContent ? selectedContent() : EmptyView())
            .frame(FrameLimits{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
            .id(selected ? "page" + std::to_string(*selected) : std::string("none"));
    // Zero spacing keeps the bar, rule and page flush against each other.
    return VStack({.spacing = 0}, {bar, rule, page});
}

} // namespace platform::ui
