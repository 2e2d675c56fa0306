#include "Platform/UI/TextField.hpp"

#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/Node.hpp"
#include "Platform/UI/TextBoundaries.hpp"
#include "Platform/UI/TextEngine.hpp"
#include "Platform/UI/TextFieldKeys.hpp"
#include "Platform/UI/TextUndo.hpp"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double inset = 5, height = 22;

double textWidth(const std::string& s, const Environment& env) {
    return s.empty() ? 0 : TextEngine::shared().layout(s, env, std::nullopt)->size().width;
}

// How far the text is scrolled to keep the caret in a field `width` wide.
double scrollFor(bool focused, double caretX, double width) {
    const double room = std::max(width - 2 * inset, 1.0);
    return focused ? std::max(0.0, caretX - room + 1) : 0;
}

// The caret offset nearest `x`, measured from the text's leading edge.
std::size_t caretAt(const std::string& s, const Environment& env, double x) {
    return s.empty() ? 0 : TextEngine::shared().layout(s, env, std::nullopt)->indexAt({x, 0});
}

// What a press at `x` (from the text's leading edge) selects by its click count: the caret place
// nearest `x` for one click, the word (or lone character) under the pointer for two, the whole text
// for three.
std::pair<std::size_t, std::size_t> pressedRange(const std::string& s, const Environment& env, double x,
                                                 int clickCount) {
    if (clickCount >= 3) {
        return {0, s.size()};
    }
    const TextBoundaries bounds(s);
    const std::size_t at = bounds.floor(caretAt(s, env, x));
    if (clickCount < 2) {
        return {at, at};
    }
    // The pointer is on the character before the nearest caret place when it is left of that
    // place (or past the text's end), else on the one after it.
    const bool onPrevious = at == s.size() || x < textWidth(s.substr(0, at), env);
    return bounds.wordAround(onPrevious ? bounds.before(at) : at);
}

// What a one-line field takes of pasted text: its lines that hold anything, joined by single
// spaces, so a name copied with the break before or after it pastes whole and nothing the user
// copied is dropped. CR, LF and CRLF each end a line; breaks alone give nothing.
std::string oneLine(const std::string& s) {
    std::string joined;
    for (std::size_t start = 0; start < s.size();) {
        const std::size_t end = std::min(s.find_first_of("\r\n", start), s.size());
        if (end > start) {
            joined += (joined.empty() ? "" : " ") + s.substr(start, end - start);
        }
        start = end + 1;
    }
    return joined;
}

// The field's text, caret and selection as one frame sees them, and the one way they change: a
// move of the caret or the selection ends a run of typing, and each edit is one write of the
// binding and a step of the undo history.
struct Editor {
    Binding<std::string> text;
    State<std::optional<std::size_t>> caretState;
    State<std::optional<std::size_t>> anchorState;
    State<TextUndo> undoState;
    EditedText now;

    std::size_t from() const { return std::min(now.anchor, now.caret); }
    std::size_t to() const { return std::max(now.anchor, now.caret); }

    void show(const EditedText& shown) const {
        caretState.set(shown.caret);
        anchorState.set(shown.anchor == shown.caret ? std::nullopt : std::optional(shown.anchor));
    }
    void changeHistory(const std::function<void(TextUndo&)>& change) const {
        TextUndo history = undoState.get();
        change(history);
        undoState.set(std::move(history));
    }
    bool select(std::size_t anchor, std::size_t caret) const {
        changeHistory([](TextUndo& history) { history.endCoalescing(); });
        show({now.text, caret, anchor});
        return true;
    }
    bool edit(TextUndo::Kind kind, std::string next, std::size_t at) const {
        const EditedText after{std::move(next), at, at};
        changeHistory([&](TextUndo& history) { history.record(kind, now, after); });
        show(after);
        text.set(after.text);
        return true;
    }
    // Puts `with` in place of the selection (at the caret when nothing is selected).
    bool replaceSelection(TextUndo::Kind kind, const std::string& with) const {
        return edit(kind, now.text.substr(0, from()) + with + now.text.substr(to()), from() + with.size());
    }

    // Cut and Copy find the selection on the pasteboard already; the field takes the rest.
    void perform(EditCommand command, const std::string& pasted) const {
        switch (command) {
        case EditCommand::undo:
        case EditCommand::redo: {
            TextUndo history = undoState.get();
            const auto shown = command == EditCommand::undo ? history.undo(now.text) : history.redo(now.text);
            if (shown) {
                undoState.set(std::move(history));
                show(*shown);
                text.set(shown->text);
            }
            return;
        }
        case EditCommand::cut:
            replaceSelection(TextUndo::Kind::replacing, "");
            return;
        case EditCommand::copy:
            return;
        case EditCommand::paste:
            // Line breaks alone leave the field as it was.
            if (const std::string line = oneLine(sanitizedUtf8(pasted)); !line.empty()) {
                replaceSelection(TextUndo::Kind::replacing, line);
            }
            return;
        case EditCommand::selectAll:
            select(0, now.text.size());
            return;
        }
    }

    bool key(const KeyEvent& e) const {
        const auto result = textFieldKey(now, e);
        if (!result) {
            return false;
        }
        if (result->edit) {
            return edit(*result->edit, result->after.text, result->after.caret);
        }
        return select(result->after.anchor, result->after.caret);
    }
};

} // namespace

View TextField(std::string label, Binding<std::string> text, std::string prompt,
               std::function<void()> onSubmit) {
    return StatefulView([label = std::move(label), text, prompt = std::move(prompt),
                         onSubmit = std::move(onSubmit)](Scope& scope) {
        // No caret position means "at the end", where focus puts it. With an anchor apart from the
        // caret, the text between them is selected.
        auto caretState = scope.state<std::optional<std::size_t>>("caret", std::nullopt);
        auto anchorState = scope.state<std::optional<std::size_t>>("anchor", std::nullopt);
        auto undoState = scope.state<TextUndo>("undo", TextUndo());
        // What the press selected (its caret place, word or the whole text), while it is held.
        auto pressState =
            scope.state<std::optional<std::pair<std::size_t, std::size_t>>>("press", std::nullopt);
        const std::string value = sanitizedUtf8(text.get());
        const TextBoundaries bounds(value);
        const std::size_t caret = bounds.floor(caretState.get().value_or(value.size()));
        const Editor editor{text, caretState, anchorState, undoState,
                            EditedText{value, caret, bounds.floor(anchorState.get().value_or(caret))}};
        const std::size_t from = editor.from(), to = editor.to();
        // In a window without the keys the field keeps its focus and selection, drawn unemphasized.
        const bool focused = scope.isFocused(), showsFocus = scope.showsFocus();
        const bool enabled = scope.environment().isEnabled;

        Environment measure = scope.environment();
        measure.font = Font::system(13);
        const double caretX = textWidth(value.substr(0, caret), measure);
        const double fromX = textWidth(value.substr(0, from), measure);
        const double toX = textWidth(value.substr(0, to), measure);

        const View content = GeometryReader([=](Size s) {
            const double room = std::max(s.width - 2 * inset, 1.0);
            const double scroll = scrollFor(focused, caretX, s.width);
            std::vector<View> layers;
            if (focused && from != to) {
                layers.push_back(Rectangle()
                                     .fill(showsFocus ? SystemColor::selectedTextBackground
                                                      : SystemColor::unemphasizedSelectedTextBackground)
                                     .frame(toX - fromX, 16)
                                     .offset(fromX - scroll, 0));
            }
            if (value.empty()) {
                layers.push_back(Text(prompt).foregroundStyle(SystemColor::tertiaryLabel).lineLimit(1));
            } else {
                layers.push_back(Text(value)
                                     .foregroundStyle(enabled ? ShapeStyle(Color::primary)
                                                              : ShapeStyle(SystemColor::tertiaryLabel))
                                     .fixedSize()
                                     .offset(-scroll, 0));
            }
            if (showsFocus && from == to) {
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
                outline, showsFocus)
                .opacity(enabled ? 1 : 0.6)
                .contentShape(outline);

        // Leaving the field ends its editing: the caret goes and so does its undo history.
        FocusNode focus{[editor, onSubmit](const KeyEvent& e) {
                            if (e.keyCode != KeyCode::returnKey) {
                                return editor.key(e);
                            }
                            if (onSubmit) {
                                onSubmit();
                            }
                            return true;
                        },
                        [caretState, anchorState, undoState] {
                            caretState.set(std::nullopt);
                            anchorState.set(std::nullopt);
                            undoState.set(TextUndo());
                        },
                        TextEditing{value.substr(from, to - from), undoState.get().canUndo(value),
                                    undoState.get().canRedo(value),
                                    [editor](EditCommand command, const std::string& pasted) {
                                        editor.perform(command, pasted);
                                    }},
                        // Reached from the keyboard, the field offers its text to be typed over.
                        [editor] { editor.select(0, editor.now.text.size()); }};
        // A press puts the caret where it lands, a double-click selects the word there and a triple-
        // click the whole text; dragging from there selects up to the pointer, by word after a
        // double-click.
        DragNode drag{
            [editor, pressState, measure, focused, caretX](Point p, const Rect& frame, int clickCount) {
                const double scroll = scrollFor(focused, caretX, frame.width());
                const auto [from, to] =
                    pressedRange(editor.now.text, measure, p.x - frame.minX() - inset + scroll, clickCount);
                if (!pressState.get()) {
                    pressState.set(std::pair(from, to));
                }
                const auto [pressFrom, pressTo] = *pressState.get();
                // Back before the press, the selection runs from the press's end.
                if (from < pressFrom) {
                    editor.select(pressTo, from);
                } else {
                    editor.select(pressFrom, std::max(to, pressTo));
                }
            },
            [pressState] { pressState.set(std::nullopt); }};
        return wrapView(std::move(focus), wrapView(std::move(drag), field))
            .accessibilityElement()
            .accessibilityRole("textfield")
            .accessibilityLabel(label)
            .accessibilityValue(value);
    });
}

} // namespace platform::ui
