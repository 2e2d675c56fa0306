/*
 * Keeps this process's windows alive in a map by window number while they are on screen and
 * mirrors each one into the host's shared window list as a record. Every change to that list goes
 * through editWindowList, which skips edits that change nothing and otherwise saves the list and
 * calls setNeedsDisplay. setNeedsDisplay counts the damage and first checks whether the screens
 * changed. If they did, it moves the titled windows onto the new screens and tells the screens'
 * observers before the damage observers. The key and main windows are held weakly; when the key
 * window is removed, the keys pass to the main window or else to the frontmost window that can
 * take them.
 */
#include "Platform/Screen/WindowServer.hpp"

#include "Platform/Host/FrameConstraint.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

namespace platform::screen {

// screens_ starts as the host's current screens, so a later setNeedsDisplay moves windows only
// when the screens really differ from these; host_ is declared before screens_, so *host_ is
// already set here.
WindowServer::WindowServer(std::shared_ptr<host::Host> host, Owner owner)
    : host_(std::move(host)), owner_(std::move(owner)), screens_(screensOf(*host_)) {}

std::vector<Screen> WindowServer::screens() {
    return screensOf(*host_);
}

namespace {

std::vector<Rect> displayFrames(const std::vector<Screen>& screens) {
    std::vector<Rect> frames;
    for (const auto& screen : screens) {
        frames.push_back(screen.displayFrame);
    }
    return frames;
}

// The screen holding most of `frame`, else the nearest.
std::optional<Screen> screenHolding(const std::vector<Screen>& all, const Rect& frame) {
    // displayFrames keeps the screens' order, so the index the host returns picks the matching
    // Screen out of `all`.
    const auto holding = host::displayHolding(displayFrames(all), frame);
    return holding ? std::optional(all[*holding]) : std::nullopt;
}

Rect belowMenuBar(const Rect& display) {
    return Rect(display.minX(), display.minY() + host::menuBarThickness, display.width(),
                std::max(0.0, display.height() - host::menuBarThickness));
}

} // namespace

std::optional<Screen> WindowServer::mainScreen() {
    const auto key = keyWindow();
    const auto all = screens();
    // With no visible key window, the answer is the first screen, the same one primaryHeight
    // treats as primary.
    if (!key || !key->isVisible()) {
        return all.empty() ? std::nullopt : std::optional(all.front());
    }
    return screenHolding(all, key->displayFrame());
}

std::optional<Rect> WindowServer::menuArea(const Rect& frame) {
    const auto screen = screenHolding(screens(), frame);
    return screen ? std::optional(belowMenuBar(screen->displayFrame)) : std::nullopt;
}

std::optional<Rect> WindowServer::visibleFrame(const Rect& frame) {
    const auto all = screens();
    const auto screen = screenHolding(all, frame);
    if (!screen) {
        return std::nullopt;
    }
    // Only the first screen is flagged as primary, so only it can lose a band to the Dock.
    return host::visibleFrame(host_->state(), screen->displayFrame, *screen == all.front());
}

double WindowServer::primaryHeight() {
    const auto all = screens();
    // Zero when there is no screen.
    return all.empty() ? 0 : all.front().displayFrame.height();
}

std::shared_ptr<Window> WindowServer::window(std::int64_t number) const {
    const auto found = onScreen_.find(number);
    return found == onScreen_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<Window>> WindowServer::orderedWindows() {
    std::vector<std::shared_ptr<Window>> ordered;
    // The host's list runs front to back. Records of this pid with no live window in onScreen_ are
    // skipped.
    for (const auto& record : host_->state().windows) {
        if (record.ownerPID == owner_.pid) {
            if (auto found = window(record.number)) {
                ordered.push_back(std::move(found));
            }
        }
    }
    return ordered;
}

bool WindowServer::takesKeys(const Window& window) {
    if (keyWindow().get() != &window) {
        return false;
    }
    // A nonactivating panel takes keys even while another app is in front.
    return isActive() || (window.styleMask() & StyleMask::nonactivatingPanel) != 0;
}

bool WindowServer::isActive() {
    return host_->state().frontPID == owner_.pid;
}

void WindowServer::activate() {
    // Only the window the caller shows comes forward, and it orders that one itself: the rest of
    // this app's windows (the backdrop behind another app's window) stay where they are.
    host_->activate(owner_.pid, host::BringForward::noWindows);
    setNeedsDisplay();
}

void WindowServer::setMainMenu(MainMenu menu) {
    mainMenu_ = std::move(menu);
    setNeedsDisplay();
}

std::string WindowServer::menuBarClock() const {
    if (menuBarClock_) {
        return menuBarClock_();
    }
    static constexpr std::array<const char*, 7> days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    // The hour is on a 12-hour clock: tm_hour 0 gives 12 AM and 13 gives 1 PM. A minute of 5 is
    // written "05", as in "Mon 9:05 PM".
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    const int minute = local.tm_min;
    return std::string(days[static_cast<std::size_t>(local.tm_wday)]) + " " + std::to_string(hour) + ":" +
           (minute < 10 ? "0" : "") + std::to_string(minute) + (local.tm_hour < 12 ? " AM" : " PM");
}

int WindowServer::addDamageObserver(std::function<void()> observer) {
    return damageObservers_.add(std::move(observer));
}

void WindowServer::removeDamageObserver(int token) {
    damageObservers_.remove(token);
}

int WindowServer::addScreensObserver(std::function<void()> observer) {
    return screensObservers_.add(std::move(observer));
}

void WindowServer::removeScreensObserver(int token) {
    screensObservers_.remove(token);
}

void WindowServer::setNeedsDisplay() {
    ++damageCount_;
    // The fresh screens are compared with those the windows were last kept to. Only a difference
    // moves windows and tells the screens' observers, and they are told before the damage
    // observers below.
    if (auto now = screens(); now != screens_) {
        screens_ = std::move(now);
        // A copy: keeping a window to its screen writes the window list, which damages again.
        const auto windows = onScreen_;
        for (const auto& [number, window] : windows) {
            window->keepOnScreen();
        }
        screensObservers_.tell();
    }
    damageObservers_.tell();
}

std::int64_t WindowServer::allocateWindowNumber() {
    std::int64_t number = 0;
    // The number is read inside the host's change, which also advances nextWindowNumber, so two
    // windows never share a number.
    host_->change([&](host::HostState& state) { number = state.nextWindowNumber++; });
    return number;
}

host::WindowRecord WindowServer::recordOf(const Window& window) const {
    host::WindowRecord record;
    record.number = window.windowNumber();
    record.ownerPID = owner_.pid;
    record.ownerName = owner_.name;
    record.layer = window.level();
    record.bounds = window.displayFrame();
    record.alpha = window.alphaValue();
    record.realProcess = true;
    return record;
}

Rect WindowServer::constrained(const Window& window, const Rect& frame) {
    return window.isTitled() ? host::keptOnDisplays(host_->state(), displayFrames(screens()), frame) : frame;
}

void WindowServer::editWindowList(const std::function<void(std::vector<host::WindowRecord>&)>& edit) {
    // `edit` runs first on a copy to detect a no-op, then again on the host's own list. It must
    // therefore give the same result both times.
    auto windows = host_->state().windows;
    const auto before = windows;
    edit(windows);
    if (windows == before) {
        return; // an unchanged list costs no save
    }
    host_->change([&](host::HostState& state) { edit(state.windows); });
    setNeedsDisplay();
}

void WindowServer::place(Window& window, host::WindowPlacement where,
                         std::optional<std::int64_t> relativeTo) {
    // Only a window that is opening is kept on its screen; reordering a window already visible
    // leaves its frame alone.
    if (!window.isVisible_) {
        window.keepOnScreen(); // a window opens on its screen
    }
    // shared_from_this needs the window to be owned by a shared_ptr already. The map's strong
    // reference keeps it alive while on screen.
    onScreen_[window.windowNumber()] = window.shared_from_this();
    window.isVisible_ = true;
    const auto record = recordOf(window);
    editWindowList([&](std::vector<host::WindowRecord>& windows) {
        host::placeWindow(windows, record, where, relativeTo);
    });
}

void WindowServer::remove(Window& window) {
    const std::int64_t number = window.windowNumber();
    window.isVisible_ = false;
    // Whether it was key is read before anything is reset. The main window is cleared first, so
    // the successor chosen below can never be this window.
    const bool wasKey = keyWindow_.lock().get() == &window;
    if (mainWindow_.lock().get() == &window) {
        mainWindow_.reset();
    }
    editWindowList([number](std::vector<host::WindowRecord>& windows) {
        std::erase_if(windows, [number](const host::WindowRecord& w) { return w.number == number; });
    });
    if (wasKey) {
        keyWindow_.reset();
        if (const auto next = successorOfKeyWindow()) {
            makeKey(*next);
        }
    }
    onScreen_.erase(number); // last: this may end the window
}

void WindowServer::updateRecord(Window& window) {
    const auto record = recordOf(window);
    editWindowList([&](std::vector<host::WindowRecord>& windows) {
        for (auto& entry : windows) {
            if (entry.number == record.number) {
                entry = record;
            }
        }
    });
}

void WindowServer::makeKey(Window& window) {
    // An invisible window, or one that cannot become key, leaves the key window unchanged.
    if (!window.canBecomeKeyWindow() || !window.isVisible()) {
        return;
    }
    keyWindow_ = window.weak_from_this();
    // A panel that cannot be main leaves mainWindow_ in place, so the keys return to that window
    // when the panel goes.
    if (window.canBecomeMainWindow()) {
        mainWindow_ = keyWindow_;
    }
    setNeedsDisplay();
}

std::shared_ptr<Window> WindowServer::successorOfKeyWindow() {
    // A main window that has since been destroyed fails to lock. The search then falls through to
    // the frontmost window that can take keys.
    if (auto main = mainWindow_.lock()) {
        return main;
    }
    for (auto& window : orderedWindows()) {
        if (window->canBecomeKeyWindow()) {
            return window;
        }
    }
    return nullptr;
}

std::optional<std::int64_t> WindowServer::frontAppWindowAtLevel(std::int32_t level) {
    const auto& state = host_->state();
    // Absent when no app is in front or this app is the front one.
    if (!state.frontPID || *state.frontPID == owner_.pid) {
        return std::nullopt;
    }
    for (const auto& record : state.windows) {
        // The list is front to back, so the first match is the front app's frontmost window at
        // that level.
        if (record.ownerPID == state.frontPID && host::orderingLevel(record) == level) {
            return record.number;
        }
    }
    return std::nullopt;
}

} // namespace platform::screen
