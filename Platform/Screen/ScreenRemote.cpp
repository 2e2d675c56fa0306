/*
 * Carries out requests from outside on the emulated screen against a WindowServer. It captures the
 * primary display to a PNG and writes a text listing of windows, menu bar titles and status items.
 * It also replays clicks, drags, pointer moves, scrolls and key presses through the server's event
 * queue. answerScreenRequest picks one of these by the IPC message's variant alternative and turns
 * its optional error into the reply sentence. Each action that moves the pointer ends by calling
 * the events' savePointer; key presses do not touch the pointer.
 */
#include "Platform/Screen/ScreenRemote.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/KeyCombo.hpp"
#include "Platform/Screen/MenuBar.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/ViewHost.hpp"

#include <sstream>

namespace platform::screen {

// Only the first entry of server.screens() is captured, so other displays are left out of the
// picture; the result is an error sentence, or nullopt once the PNG is written.
std::optional<std::string> takeScreenshot(WindowServer& server, const std::filesystem::path& file) {
    const auto screens = server.screens();
    if (screens.empty()) {
        return "the Mac has no display";
    }
    const Screen& primary = screens.front();
    // A capture is a still: it shows each window's transitions at their end, whether or not frames
    // were being shown on a display meanwhile; what the clock moves (a scroller's fade) shows as
    // it stands.
    for (const auto& window : server.orderedWindows()) {
        window->settleAnimations();
    }
    // The compositor renders at the primary screen's backing scale factor, with forCapture set so
    // the render is treated as a capture.
    Compositor compositor(server);
    const auto picture =
        compositor.render(primary, {.scale = primary.backingScaleFactor, .forCapture = true});
    if (!media::writePNG(picture, file)) {
        return "couldn't write " + file.string();
    }
    return std::nullopt;
}

// Windows come in orderedWindows' order, and each one's animations are settled before its frame is
// read, as in takeScreenshot.
std::string describeElements(WindowServer& server) {
    std::string out;
    for (const auto& window : server.orderedWindows()) {
        window->settleAnimations();
        const Rect frame = window->displayFrame();
        ui::SemanticElement described;
        described.role = "window";
        described.label = window->title();
        described.frame = frame;
        out += ui::formatSemantics({described});
        auto* content = window->contentHost();
        // A window without a content host still gets its own line, just no indented children.
        if (!content) {
            continue;
        }
        // The content host lays out the whole window, title bar included.
        auto elements = content->semantics();
        for (auto& element : elements) {
            // Content semantics are relative to the window, so shifting them by the window's
            // origin puts them in display space: a button at (10, 40) in a window at (200, 100) is
            // listed at (210, 140).
            element.frame = element.frame.offsetBy(frame.minX(), frame.minY());
        }
        // formatSemantics yields one line per element; each line is written again with two spaces
        // in front so the elements nest under their window's line.
        std::istringstream lines(ui::formatSemantics(elements));
        for (std::string line; std::getline(lines, line);) {
            out += "  " + line + "\n";
        }
    }
    // Then this app's part of the menu bar, as assistive software finds it: its menus' titles while
    // it is active, and its status items.
    const auto screen = server.mainScreen();
    // Without a main screen an empty MenuBarLayout stands in; `screen` is dereferenced below only
    // under thisAppIsActive.
    const auto layout =
        screen ? layoutMenuBar(server, screen->displayFrame.width(), server.menuBarClock()) : MenuBarLayout{};
    if (layout.thisAppIsActive) {
        for (const auto& title : layout.titles) {
            ui::SemanticElement described;
            described.role = "menubaritem";
            described.label = title.text;
            // Title frames are relative to the bar's screen, so they are shifted by that display's
            // origin.
            described.frame = title.frame.offsetBy(screen->displayFrame.minX(), screen->displayFrame.minY());
            out += ui::formatSemantics({described});
        }
    }
    // Hidden items, and items whose button has no frame in the visible bar, are skipped.
    for (const auto& item : server.statusBar().items()) {
        const auto frame = item->button().frameOnScreen();
        if (!item->isVisible() || !frame) {
            continue;
        }
        ui::SemanticElement described;
        described.role = "menuextra";
        described.label = item->button().accessibilityLabel();
        described.value = item->button().accessibilityValue();
        described.help = item->button().toolTip();
        described.frame = *frame;
        out += ui::formatSemantics({described});
    }
    return out;
}

std::optional<std::string> writeElements(WindowServer& server, const std::filesystem::path& file) {
    // A failed atomic write turns into the error sentence naming the file.
    if (!base::writeFileAtomically(file, describeElements(server), base::Durability::atomicOnly)) {
        return "couldn't write " + file.string();
    }
    return std::nullopt;
}

// The pointer moves once, then `count` down-up pairs are sent on the same spot: a count of 2 is a
// double-click, and a count of 0 or less only moves the pointer.
void clickAt(WindowServer& server, Point location, MouseButton button, std::uint64_t modifierFlags,
             int count) {
    auto& events = server.events();
    events.mouseMoved(location);
    for (int i = 0; i < count; ++i) {
        events.mouseDown(location, button, modifierFlags);
        events.mouseUp(location, button, modifierFlags);
    }
    events.savePointer();
}

// A drag always uses the left button, and its one move goes straight from `from` to `to` with no
// points in between.
void dragFrom(WindowServer& server, Point from, Point to, std::uint64_t modifierFlags) {
    auto& events = server.events();
    events.mouseMoved(from);
    events.mouseDown(from, MouseButton::left, modifierFlags);
    events.mouseMoved(to);
    events.mouseUp(to, MouseButton::left, modifierFlags);
    events.savePointer();
}

void movePointer(WindowServer& server, Point location) {
    server.events().mouseMoved(location);
    server.events().savePointer();
}

void scrollAt(WindowServer& server, Point location, double dy) {
    auto& events = server.events();
    events.mouseMoved(location);
    // The horizontal delta is always zero; only `dy` is passed on.
    events.scrollWheel(location, 0, dy);
    events.savePointer();
}

std::optional<std::string> pressKeys(WindowServer& server, const std::string& combo) {
    // The combo is parsed before any event is sent, so an unknown combination sends nothing.
    const auto key = parseKeyCombo(combo);
    if (!key) {
        return "unknown key combination \"" + combo + "\"";
    }
    server.events().keyDown(*key);
    server.events().keyUp(*key);
    return std::nullopt;
}

// Click, drag, pointer and scroll have no error path, so they leave `error` empty and answer "ok".
std::optional<std::string> answerScreenRequest(WindowServer& server, const runtime::IpcMessage& message) {
    std::optional<std::string> error;
    if (const auto* screenshot = std::get_if<runtime::IpcMessage::Screenshot>(&message.value())) {
        error = takeScreenshot(server, screenshot->path);
    } else if (const auto* elements = std::get_if<runtime::IpcMessage::Elements>(&message.value())) {
        error = writeElements(server, elements->path);
    } else if (const auto* click = std::get_if<runtime::IpcMessage::Click>(&message.value())) {
        clickAt(server, {click->x, click->y}, click->secondary ? MouseButton::right : MouseButton::left,
                click->modifierFlags, click->count);
    } else if (const auto* drag = std::get_if<runtime::IpcMessage::Drag>(&message.value())) {
        dragFrom(server, {drag->fromX, drag->fromY}, {drag->toX, drag->toY}, drag->modifierFlags);
    } else if (const auto* pointer = std::get_if<runtime::IpcMessage::Pointer>(&message.value())) {
        movePointer(server, {pointer->x, pointer->y});
    } else if (const auto* scroll = std::get_if<runtime::IpcMessage::Scroll>(&message.value())) {
        scrollAt(server, {scroll->x, scroll->y}, scroll->dy);
    } else if (const auto* key = std::get_if<runtime::IpcMessage::Key>(&message.value())) {
        error = pressKeys(server, key->combo);
    } else {
        // Not a screen request: nullopt leaves the message to the caller.
        return std::nullopt;
    }
    // A failed screenshot, for instance, answers "error couldn't write " followed by the file's
    // path.
    return error ? "error " + *error : std::string("ok");
}

} // namespace platform::screen
