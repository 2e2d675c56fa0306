/*
 * Adds, removes and collapses the menu-bar divider. setInstalled builds the item at normal length
 * with a left chevron, and gives it a click action that holds only a weak reference. Removing the
 * item also resets collapsed_. setCollapsed throws without a divider; otherwise it widens or
 * narrows the item and swaps the chevron. clicked only flips the tidy switch in the shared store.
 */
#include "Corvelane/MenuBar/MenuBarTidy.hpp"

#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"

namespace corvelane {

using platform::screen::StatusImage;

namespace {

constexpr const char* description = "Corvelane divider";

} // namespace

void MenuBarTidy::setInstalled(bool on) {
    if (Harness::isTestRun()) {
        return;
    }
    // Repeating a call does nothing: on with a divider, or off without one, matches neither
    // branch.
    if (on && !divider) {
        divider = bar_.statusItem(normalLength);
        divider->setAutosaveName("CorvelaneDivider");
        auto& button = divider->button();
        button.setImage(StatusImage::symbol("chevron.compact.left", description));
        button.action = [weak = weak_from_this()](const platform::screen::StatusItemEvent&) {
            if (const auto tidy = weak.lock()) {
                tidy->clicked();
            }
        };
        button.setToolTip("Corvelane divider — ⌘-drag icons to the left of this to hide them during a show. "
                          "Click to hide or show them now.");
    } else if (!on && divider) {
        bar_.removeStatusItem(divider);
        divider.reset();
        collapsed_ = false;
    }
}

void MenuBarTidy::setCollapsed(bool collapsed) {
    if (!divider) {
        throw StageError::failed(std::string(dividerOffSentence));
    }
    // Only collapsing asks for the glyph. When glyph_ gives null, the move is skipped and the
    // divider still expands.
    if (const auto glyph = collapsed ? glyph_() : nullptr) {
        bar_.placeRightOf(*glyph, *divider);
    }
    collapsed_ = collapsed;
    divider->setLength(collapsed ? expandedLength : normalLength);
    divider->button().setImage(
        StatusImage::symbol(collapsed ? "chevron.compact.right" : "chevron.compact.left", description));
}

void MenuBarTidy::clicked() {
    const auto& store = StageStore::shared();
    store->setSwitch(SwitchKind::tidyMenuBar, !store->board().isOn(SwitchKind::tidyMenuBar));
}

} // namespace corvelane
