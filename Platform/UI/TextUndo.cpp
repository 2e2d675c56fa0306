/*
 * Keeps edit steps and a count of those applied. record cuts off the redo tail, then merges into
 * the last step or appends a new one. undo and redo move the count only when the view's text
 * matches that step's edge.
 */
#include "Platform/UI/TextUndo.hpp"

namespace platform::ui {

void TextUndo::record(Kind kind, const EditedText& before, const EditedText& after) {
    steps_.resize(done_);
    // Merging also needs the last step's result to be this edit's starting text.
    if (open_ && !steps_.empty() && steps_.back().kind == kind && steps_.back().after.text == before.text) {
        steps_.back().after = after;
    } else {
        steps_.push_back({kind, before, after});
    }
    done_ = steps_.size();
    open_ = kind != Kind::replacing;
}

bool TextUndo::canUndo(const std::string& current) const {
    return done_ > 0 && steps_[done_ - 1].after.text == current;
}

bool TextUndo::canRedo(const std::string& current) const {
    return done_ < steps_.size() && steps_[done_].before.text == current;
}

std::optional<EditedText> TextUndo::undo(const std::string& current) {
    if (!canUndo(current)) {
        return std::nullopt;
    }
    open_ = false;
    return steps_[--done_].before;
}

std::optional<EditedText> TextUndo::redo(const std::string& current) {
    if (!canRedo(current)) {
        return std::nullopt;
    }
    open_ = false;
    return steps_[done_++].after;
}

} // namespace platform::ui
