#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A text with its caret and, apart from the caret when some of it is selected, the selection's
// anchor (byte offsets).
struct EditedText {
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    friend bool operator==(const EditedText&, const EditedText&) = default;
};

// A text view's undo history. Each step holds the text before and after one edit; a run of typing,
// or of deleting, coalesces into one step (as the Mac's text system does) until the caret moves or
// another kind of edit comes. A step whose text no longer matches the view's (the value was
// changed elsewhere) is not applied: undo never overwrites a change it did not make.
class TextUndo {
public:
    enum class Kind { typing, deleting, replacing };

    // A new edit; it ends whatever could be redone.
    void record(Kind kind, const EditedText& before, const EditedText& after);
    // The next edit starts a step of its own.
    void endCoalescing() { open_ = false; }

    bool canUndo(const std::string& current) const;
    bool canRedo(const std::string& current) const;
    // What the view shows instead; none when there is nothing to undo (or redo) for `current`.
    std::optional<EditedText> undo(const std::string& current);
    std::optional<EditedText> redo(const std::string& current);

    friend bool operator==(const TextUndo&, const TextUndo&) = default;

private:
    struct Step {
        Kind kind;
        EditedText before, after;
        friend bool operator==(const Step&, const Step&) = default;
    };
    std::vector<Step> steps_;
    std::size_t done_ = 0; // the steps applied; those after can be redone
    bool open_ = false;    // the last step takes the next edit of its kind
};

} // namespace platform::ui
