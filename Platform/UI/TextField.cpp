#include "Platform/UI/TextField.hpp"

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/Node.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double inset = 5, height = 22;

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
std::size_t previousBoundary(const std::string& s, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    --at;
    while (at > 0 && continuation(static_cast<unsigned char>(s[at]))) {
        --at;
    }
    return at;
}
std::size_t nextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size()) {
        return s.size();
    }
    ++at;
    while (at < s.size() && continuation(static_cast<unsigned char>(s[at]))) {
        ++at;
    }
    return at;
}
std::size_t clampCaret(const std::string& s, std::size_t at) {
    at = std::min(at, s.size());
    while (at > 0 && at < s.size() && continuation(static_cast<unsigned char>(s[at]))) {
        --at;
    }
    return at;
}

// Text a key types, or nothing for control characters and the Mac's function-key characters.
bool typesText(const std::string& chars) {
    if (chars.empty()) {
        return false;
    }
    const auto c0 = static_cast<unsigned char>(chars[0]);
    if (c0 < 0x20 || c0 == 0x7F) {
        return false;
    }
    if (c0 == 0xEF && chars.size() >= 3) {
        const unsigned cp = ((c0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(chars[1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(chars[2]) & 0x3Fu);
        return cp < 0xF700 || cp > 0xF8FF;
    }
    return true;
}

double textWidth(const std::string& s, const Environment& env) {
    return s.empty() ? 0 : TextEngine::shared().layout(s, env, std::nullopt)->size().width;
}

} // namespace

View TextField(std::string label, Binding<std::string> text, std::string prompt,
               std::function<void()> onSubmit) {
    return StatefulView([label = std::move(label), text, prompt = std::move(prompt),
                         onSubmit = std::move(onSubmit)](Scope& scope) {
        // No caret position means "at the end", where focus puts it.
        auto caretState = scope.state<std::optional<std::size_t>>("caret", std::nullopt);
        const std::string value = sanitizedUtf8(text.get());
        const std::size_t caret = clampCaret(value, caretState.get().value_or(value.size()));
        const bool focused = scope.isFocused();
        const bool enabled = scope.environment().isEnabled;

        Environment measure = scope.environment();
        measure.font = Font::system(13);
        const double caretX = textWidth(value.substr(0, caret), measure);

        const View content = GeometryReader([=](Size s) {
            const double room = std::max(s.width - 2 * inset, 1.0);
            const double scroll = focused ? std::max(0.0, caretX - room + 1) : 0;
            std::vector<View> layers;
            if (value.empty()) {
                layers.push_back(Text(prompt).foregroundStyle(SystemColor::tertiaryLabel).lineLimit(1));
            } else {
                layers.push_back(Text(value)
                                     .foregroundStyle(enabled ? ShapeStyle(Color::primary)
                                                              : ShapeStyle(SystemColor::tertiaryLabel))
                                     .fixedSize()
                                     .offset(-scroll, 0));
            }
            if (focused) {
                layers.push_back(Rectangle().fill(Color::primary).frame(1, 15).offset(caretX - scroll, 0));
            }
            return ZStack(Alignment::leading, std::move(layers))
                .font(Font::system(13))
                .frame(room, s.height, Alignment::leading)
                .clipShape(RectangleShape())
                .padding(Edges::horizontal, inset);
        });
        const Shape outline = RoundedRectangleShape(4);
        const View field =
            look::focusRing(
                content.frame(FrameLimits{.minWidth = 40, .idealWidth = 200, .maxWidth = infinity})
                    .frame(std::nullopt, height)
                    .background(ShapeView(outline).fill(SystemColor::textBackground))
                    .overlay(ShapeView(outline).strokeBorder(
                        Color::dynamic(Color::rgb(0, 0, 0, 0.22), Color::rgb(1, 1, 1, 0.2)), 0.5)),
                outline, focused)
                .opacity(enabled ? 1 : 0.6)
                .contentShape(outline);

        auto handle = [text, caretState, value, caret, onSubmit](const KeyEvent& e) {
            auto edit = [&](std::string next, std::size_t at) {
                caretState.set(at);
                text.set(std::move(next));
                return true;
            };
            const bool command = e.has(ModifierFlags::command);
            switch (e.keyCode) {
            case KeyCode::returnKey:
                if (onSubmit) {
                    onSubmit();
                }
                return true;
            case KeyCode::deleteKey:
                if (caret == 0) {
                    return true;
                }
                {
                    const std::size_t from = command ? 0 : previousBoundary(value, caret);
                    return edit(value.substr(0, from) + value.substr(caret), from);
                }
            case KeyCode::forwardDelete:
                if (caret >= value.size()) {
                    return true;
                }
                return edit(value.substr(0, caret) + value.substr(nextBoundary(value, caret)), caret);
            case KeyCode::leftArrow:
                caretState.set(command ? 0 : previousBoundary(value, caret));
                return true;
            case KeyCode::rightArrow:
                caretState.set(command ? value.size() : nextBoundary(value, caret));
                return true;
            case KeyCode::home:
            case KeyCode::upArrow:
                caretState.set(std::size_t(0));
                return true;
            case KeyCode::end:
            case KeyCode::downArrow:
                caretState.set(value.size());
                return true;
            default:
                break;
            }
            if (command || e.has(ModifierFlags::control) || !typesText(e.characters)) {
                return false; // shortcuts and keys that type nothing go on to others
            }
            const std::string typed = sanitizedUtf8(e.characters);
            return edit(value.substr(0, caret) + typed + value.substr(caret), caret + typed.size());
        };
        return wrapView(FocusNode{handle, [caretState] { caretState.set(std::nullopt); }}, field)
            .accessibilityElement()
            .accessibilityRole("textfield")
            .accessibilityLabel(label)
            .accessibilityValue(value);
    });
}

} // namespace platform::ui
