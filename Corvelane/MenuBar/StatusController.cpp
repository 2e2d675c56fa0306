#include "Corvelane/MenuBar/StatusController.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/MenuBar/MenuGlyph.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"

namespace corvelane {

using namespace platform::screen;
using platform::ui::Font;
using platform::ui::FontWeight;

StatusController::StatusController(WindowServer& server, std::function<platform::ui::View()> dropdown,
                                   std::function<bool()> reduceMotion)
    : popover(server), server_(server), dropdown_(std::move(dropdown)),
      reduceMotion_(std::move(reduceMotion)) {}

void StatusController::install(StageStore& store) {
    if (item) {
        return;
    }
    item = server_.statusBar().statusItem(StatusItem::variableLength);
    item->setAutosaveName("CorvelaneMain");
    auto& button = item->button();
    button.action = [weak = weak_from_this()](const StatusItemEvent& event) {
        if (const auto controller = weak.lock()) {
            controller->clicked(event);
        }
    };
    // Both buttons open the dropdown.
    button.sendActionOn = EventMask::leftMouseUp | EventMask::rightMouseUp;
    button.setAccessibilityLabel("Corvelane");

    popover.setContentView(dropdown_);
    // The dropdown fills itself with the canvas: its arrow is drawn in the same.
    popover.backgroundColor = Theme::canvasNS;
    popover.behavior = PopoverBehavior::transient;
    popover.animates = !reduceMotion_();
    update(store);
}

void StatusController::update(StageStore& store) {
    if (!item) {
        return;
    }
    auto& button = item->button();
    const bool live = store.phase().isLive();
    const bool standby = store.countdown().has_value();
    // Called every second: only a change redraws the menu bar.
    if (glyph_ != std::pair(live, standby)) {
        glyph_ = std::pair(live, standby);
        button.setImage(MenuGlyph::image(live, standby));
    }

    const Font digits = Font::system(12).monospacedDigit();
    std::string title;
    Font font = Font::system(13);
    // The store's published time, as the dropdown's clocks read it.
    const auto elapsed = store.show().elapsed(store.now());
    if (live && store.settings().showTimerInMenuBar && elapsed) {
        // A limited show counts down, an unlimited one up.
        const auto remaining = store.show().remaining(store.now());
        title = " " + Fmt::clock(remaining ? *remaining : *elapsed);
        font = digits.withWeight(FontWeight::medium);
    } else if (const auto& countdown = store.countdown()) {
        title = " " + std::to_string(*countdown);
        font = digits.withWeight(FontWeight::semibold);
    }
    if (title != button.title() || (!title.empty() && font != button.titleFont())) {
        button.setTitle(std::move(title), font);
    }
    button.setAccessibilityValue(live ? "On stage" : "Off");
    // Other items, the Focus mark and the clock move it too; once a second keeps its place known.
    server_.statusBar().recordItems();
}

void StatusController::toggle() {
    if (!item) {
        return;
    }
    if (popover.isShown()) {
        popover.performClose();
        return;
    }
    StageStore::shared()->popoverWillOpen();
    server_.activate();
    if (item->button().frameOnScreen()) {
        // Under the button wherever it goes: the running time coming and going moves it.
        popover.show(
            [weak = std::weak_ptr<StatusItem>(item)] {
                const auto item = weak.lock();
                return item ? item->button().frameOnScreen() : std::nullopt;
            },
            RectEdge::minY);
    }
}

void StatusController::clicked(const StatusItemEvent& event) {
    const bool optionClick = (event.modifierFlags & platform::ui::ModifierFlags::option) != 0 &&
                             event.button == MouseButton::left && event.isMouseUp;
    if (!optionClick) {
        toggle();
        return;
    }
    const auto& store = StageStore::shared();
    if (store->show().isDark()) {
        store->startShow("Started with ⌥-click");
    } else {
        store->stopShow();
    }
}

} // namespace corvelane
