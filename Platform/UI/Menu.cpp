/*
 * Builds pull-down menus and context menus as stateful views. Each keeps an open flag (or a click
 * point) and a highlight index in its own scope, and draws a button or the wrapped content. While
 * the menu is open, withOpenMenu wraps that view in a FloatingNode that carries the menu panel, a
 * close callback and a key handler forwarding to menuKeyDown. Opening clears the highlight first.
 * Closing only resets the stored state, so the next build drops the floating layer.
 */
#include "Platform/UI/Menu.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Node.hpp"
#include "Platform/UI/State.hpp"

namespace platform::ui {

namespace {

// Draws the menu's face: a bezel for MenuStyle::button, otherwise a rounded tint shown only while
// pressed.
class MenuButtonStyle : public ButtonStyle {
public:
    explicit MenuButtonStyle(MenuStyle style) : style_(style) {}
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        if (style_ == MenuStyle::button) {
            return look::bezel(configuration.label, 5, configuration.isPressed);
        }
        return configuration.label.background(RoundedRectangle(5).fill(
            configuration.isPressed ? Color::dynamic(Color::rgb(0, 0, 0, 0.1), Color::rgb(1, 1, 1, 0.14))
                                    : Color::clear));
    }

private:
    MenuStyle style_;
};

} // namespace

// Both closures capture the state handle by value, so the returned binding keeps reading and
// writing the scope's "menuHighlight" slot after this call returns.
MenuHighlight menuHighlight(Scope& scope) {
    auto highlight = scope.state<std::optional<std::size_t>>("menuHighlight", std::nullopt);
    return {[highlight] { return highlight.get(); },
            [highlight](std::optional<std::size_t> at) { highlight.set(at); }};
}

View withOpenMenu(View anchor, std::vector<MenuItem> items, MenuHighlight highlight,
                  std::function<void()> close, bool checkColumn, FloatingPlacement placement, Point point) {
    // The panel is built from `items` before they are moved into the key handler, which then owns
    // the list that menuKeyDown indexes into.
    View panel = look::menuPanel(items, close, checkColumn, highlight);
    auto keys = [items = std::move(items), highlight, close](const KeyEvent& event) {
        return menuKeyDown(items, highlight, close, event);
    };
    // The anchor becomes the FloatingNode's child, so the host places the layer relative to it.
    return wrapView(FloatingNode{std::move(panel), close, placement, point, std::move(keys)},
                    std::move(anchor));
}

View Menu(std::string title, std::function<std::vector<MenuItem>()> content, MenuStyle style) {
    return StatefulView([title = std::move(title), content = std::move(content), style](Scope& scope) {
        auto open = scope.state("open", false);
        const MenuHighlight highlight = menuHighlight(scope);
        const bool enabled = scope.environment().isEnabled;
        // The bordered style gets a secondary-coloured chevron and wider horizontal padding (9 and
        // 8 against 5 and 5).
        const bool bordered = style == MenuStyle::button;
        const View face =
            HStack(
                {.spacing = 5},
                {Text(title).font(Font::system(13)).foregroundStyle(Color::primary).lineLimit(1),
                 look::pullDownChevron(bordered ? ShapeStyle(Color::secondary) : ShapeStyle(Color::primary))})
                .padding(bordered ? EdgeInsets{3, 9, 3, 8} : EdgeInsets{3, 5, 3, 5})
                .frame(FrameLimits{.minHeight = 22});
        // A pull-down opens with nothing highlighted.
        View button = Button(
                          [open, highlight] {
                              // The highlight is reset on every press, whether the press opens or
                              // closes the menu.
                              highlight.set(std::nullopt);
                              open.set(!open.get());
                          },
                          face)
                          .buttonStyle(MenuButtonStyle(style))
                          .opacity(look::enabledOpacity(enabled))
                          .accessibilityRole("menu")
                          .accessibilityLabel(title);
        // `content` is called on each build while open; with no `content` nothing floats even when
        // `open` is true.
        if (open.get() && content) {
            button = withOpenMenu(
                button, content(), highlight, [open] { open.set(false); }, false, FloatingPlacement::below);
        }
        return button;
    });
}

} // namespace platform::ui

namespace platform::ui {

View View::contextMenu(std::function<std::vector<MenuItem>()> items) const {
    // Captures a copy of the view being modified as the content to wrap.
    return StatefulView([content = *this, items = std::move(items)](Scope& scope) {
        auto at = scope.state<std::optional<Point>>("contextMenu", std::nullopt);
        const MenuHighlight highlight = menuHighlight(scope);
        // A secondary click stores its point; a stored point is what marks the menu as open.
        View v = wrapView(ContextMenuNode{[at, highlight](Point p) {
                              highlight.set(std::nullopt);
                              at.set(p);
                          }},
                          content);
        // The stored point is both the open flag and where the panel's top left corner goes.
        if (at.get() && items) {
            v = withOpenMenu(
                v, items(), highlight, [at] { at.set(std::nullopt); }, false, FloatingPlacement::atPoint,
                *at.get());
        }
        return v;
    });
}

} // namespace platform::ui
