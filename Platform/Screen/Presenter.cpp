/*
 * Presents the emulated primary display in a real X window and turns the user's input in it into
 * emulated events. Impl owns the xcb connection, the window, a cairo surface on that window and an
 * off-screen image holding the last composed frame. The window server's damage observer calls
 * scheduleFrame, which merges requests into at most one pending timer spaced a frame interval
 * apart; drawFrame composes into the image and copies it to the window. Input arrives through a
 * read source on the connection's descriptor, whose pump passes each event to handle. Once the
 * connection fails, drawing and pumping stop and the app carries on headless.
 */
#include "Platform/Screen/Presenter.hpp"

#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/HostWatcher.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Platform/Screen/XKeyMap.hpp"

#include <algorithm>
#include <cairo-xcb.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform::screen {

namespace {

constexpr double frameInterval = 1.0 / 60;
constexpr double pointerSettle = 0.5; // the pointer's place is saved once it rests this long
// Caps the window at this share of the real screen's width and height; open applies it, resized
// does not.
constexpr double fitShare = 0.9;      // of the real screen the window may take at most
constexpr double wheelStep = 16;      // points one notch of the wheel scrolls

double secondsNow() {
    using namespace std::chrono;
    // Monotonic seconds, so frame spacing is not disturbed by wall-clock changes; the minute timer
    // uses the system clock instead.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Blocks for the server's reply; a name that cannot be interned comes back as XCB_ATOM_NONE, and
// the reply xcb allocated is freed here (free of null does nothing).
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Finds the visual type record of the screen's root visual, which cairo-xcb needs to draw into a
// window made with that visual; null when no depth lists it.
xcb_visualtype_t* findVisual(xcb_screen_t* screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

} // namespace

struct Presenter::Impl {
    WindowServer& server;
    runtime::RunLoop& loop;
    Compositor compositor;
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* root = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    xcb_visualtype_t* visual = nullptr;
    cairo_surface_t* target = nullptr; // the X window
    cairo_surface_t* buffer = nullptr; // the last frame
    int width = 0, height = 0;         // the window's pixels
    // Window pixels per display point; set in open and recomputed on each resize.
    double factor = 1;
    XKeyboardMapping keyboard;
    runtime::RunLoop::SourceId source = 0;
    // Zero means no damage observer is registered, which ~Impl checks.
    int damageToken = 0;
    std::optional<runtime::TimerId> frameTimer;
    std::optional<runtime::TimerId> pointerTimer;
    std::optional<runtime::TimerId> clockTimer;
    std::string clockShown;
    // Steady-clock time of the last drawn frame, negative until the first, which makes the first
    // frame wait nothing.
    double lastFrame = -1;
    std::uint64_t frames = 0;
    // Goes false for good once the X connection reports an error.
    bool connected = true;
    std::unique_ptr<HostWatcher> watcher;
    // Set by the Presenter constructor; handle reaches onCloseRequest through it.
    Presenter* owner = nullptr;

    Impl(WindowServer& s, runtime::RunLoop& l) : server(s), loop(l), compositor(s) {}

    // Cancels every timer and the damage observer first, since their callbacks point at this Impl,
    // then removes the read source, and destroys both cairo surfaces before disconnecting, as the
    // window surface draws over the connection.
    ~Impl() {
        for (auto* timer : {&frameTimer, &pointerTimer, &clockTimer}) {
            if (*timer) {
                loop.invalidate(**timer);
            }
        }
        if (damageToken) {
            server.removeDamageObserver(damageToken);
        }
        if (source) {
            loop.removeSource(source);
        }
        if (buffer) {
            cairo_surface_destroy(buffer);
        }
        if (target) {
            cairo_surface_destroy(target);
        }
        if (connection) {
            xcb_disconnect(connection);
        }
    }

    // The emulated primary display in the displays' space, or a fixed 1440 by 900 frame when no
    // screen exists, so scaling and point conversion always divide by a nonzero size.
    Rect displayFrame() {
        const auto screens = server.screens();
        return screens.empty() ? Rect(0, 0, 1440, 900) : screens.front().displayFrame;
    }

    void open(const std::string& name) {
        int number = 0;
        // An empty name passes null, which makes xcb use $DISPLAY; number receives the screen to
        // use.
        connection = xcb_connect(name.empty() ? nullptr : name.c_str(), &number);
        if (xcb_connection_has_error(connection)) {
            throw PresenterError("cannot open the X display " +
                                 (name.empty() ? std::string("$DISPLAY") : name));
        }
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps the roots iterator to that screen, stopping early if the setup lists fewer.
        for (int i = 0; i < number && roots.rem; ++i) {
            xcb_screen_next(&roots);
        }
        root = roots.data;
        visual = root ? findVisual(root) : nullptr;
        if (!visual) {
            throw PresenterError("the X display has no usable visual");
        }
        const Rect display = displayFrame();
        // Shrinks to fit but never enlarges: a 1440 by 900 display on a 1280 by 800 screen gives
        // min(1, 0.9*1280/1440 = 0.8, 0.9*800/900 = 0.8) = 0.8, so a 1152 by 720 window.
        factor = std::min({1.0, fitShare * root->width_in_pixels / display.width(),
                           fitShare * root->height_in_pixels / display.height()});
        // At least one pixel each way, since X cannot create a window of zero size.
        width = std::max(1, static_cast<int>(std::lround(display.width() * factor)));
        height = std::max(1, static_cast<int>(std::lround(display.height() * factor)));

        window = xcb_generate_id(connection);
        // Values follow the order of their mask bits: the background pixel first, then the event
        // mask covering exposure, buttons, motion, keys and structure changes (the size changes
        // resized handles).
        const std::uint32_t values[] = {root->black_pixel,
                                        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                            XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                            XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root->root, 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string title = "Emulated Mac";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        // Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes the window manager send a client message
        // when the user closes the window, which handle turns into onCloseRequest.
        deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
        const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1,
                            &deleteWindow);
        keyboard = XKeyboardMapping::read(connection);
        xcb_map_window(connection, window);
        // Made at the computed size; resized keeps it in step with the window.
        target = cairo_xcb_surface_create(connection, window, visual, width, height);
        xcb_flush(connection);
        // The loop runs pump whenever the connection's descriptor has data.
        source = loop.addReadSource(xcb_get_file_descriptor(connection), [this] { pump(); });
    }

    // At most one frame is pending, so damage arriving before it fires is merged into it. Example:
    // last frame at 10.000 s, damage at 10.005 s, wait = 10.000 + 0.0167 - 10.005 ≈ 0.0117 s;
    // damage more than a frame after the last draws at once.
    void scheduleFrame() {
        if (frameTimer || !connected) {
            return;
        }
        const double wait = lastFrame < 0 ? 0 : std::max(0.0, lastFrame + frameInterval - secondsNow());
        frameTimer = loop.scheduleOnce(wait, [this] {
            frameTimer.reset();
            drawFrame();
        });
    }

    void drawFrame() {
        const double now = secondsNow();
        // Made lazily at the window's size, so after resized drops it the next frame gets one of
        // the new size.
        if (!buffer) {
            buffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        }
        const auto screens = server.screens();
        cairo_t* cr = cairo_create(buffer);
        // Black first, which fills any margin the scaled display leaves and is all that shows when
        // there is no screen.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        if (!screens.empty()) {
            // Composes in display points; the scale maps them onto window pixels.
            cairo_scale(cr, factor, factor);
            compositor.compose(cr, screens.front(), {.scale = factor});
        }
        cairo_destroy(cr);
        // Recorded so the minute timer can tell whether the clock's text changed since it was
        // drawn.
        clockShown = server.menuBarClock();
        blit();
        lastFrame = now;
        ++frames;
        // Composing rebuilt what changed on the screen's clock, so an animation that just began
        // is seen here.
        bool animating = false;
        for (const auto& window : server.orderedWindows()) {
            animating = animating || window->isAnimating();
        }
        if (animating) {
            scheduleFrame();
        }
    }

    void blit() {
        if (!buffer || !connected) {
            return;
        }
        // Finishes pending drawing into the image, then copies it with SOURCE so its pixels
        // replace the window's rather than blend over them.
        cairo_surface_flush(buffer);
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, buffer, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        xcb_flush(connection);
        // Drawing talks to the server, and xcb keeps the events it reads meanwhile to itself: the
        // descriptor will not wake the loop for them, so take them now.
        pump();
    }

    // The menu bar's clock changes once a minute: look then, and redraw only if its text moved.
    void scheduleClock() {
        const auto now = std::chrono::system_clock::now();
        // Seconds into the current wall-clock minute; the timer fires 0.05 s past the next minute
        // boundary, e.g. 37.2 s into a minute waits 22.85 s. Each firing schedules the next.
        const double intoMinute =
            std::fmod(std::chrono::duration<double>(now.time_since_epoch()).count(), 60.0);
        clockTimer = loop.scheduleOnce(60.0 - intoMinute + 0.05, [this] {
            if (server.menuBarClock() != clockShown) {
                server.setNeedsDisplay();
            }
            scheduleClock();
        });
    }

    Point displayPoint(int x, int y) {
        const Rect display = displayFrame();
        // Window pixels to display points: with factor 0.8, pixel (400, 80) lands 500 and 100
        // points from the display's top-left corner.
        return {display.minX() + x / factor, display.minY() + y / factor};
    }

    // Reports every move at once but saves the pointer only once it rests: each move cancels the
    // pending save and starts the settle time again.
    void pointerMoved(Point p) {
        server.events().mouseMoved(p);
        if (pointerTimer) {
            loop.invalidate(*pointerTimer);
        }
        pointerTimer = loop.scheduleOnce(pointerSettle, [this] {
            pointerTimer.reset();
            server.events().savePointer();
        });
    }

    void key(const xcb_key_press_event_t& event, bool pressed) {
        // Keys with no emulated counterpart are dropped.
        const auto mac = macKeyForKeysym(keyboard.keysym(event.detail));
        if (!mac) {
            return;
        }
        const std::uint64_t flags = macModifierFlags(event.state);
        auto& events = server.events();
        switch (mac->kind) {
        case MacKey::Kind::key:
            if (pressed) {
                events.keyDown(ui::KeyEvent::key(mac->keyCode, flags));
            } else {
                events.keyUp(ui::KeyEvent::key(mac->keyCode, flags));
            }
            return;
        case MacKey::Kind::modifier:
            // X gives the modifier state as it was before this event, so the key's own flag is
            // added on press and removed on release.
            events.flagsChanged(pressed ? flags | mac->modifierFlag : flags & ~mac->modifierFlag);
            return;
        case MacKey::Kind::systemKey:
            if (pressed) {
                events.systemKey();
            }
            return;
        }
    }

    // Configure notifications also arrive when the window only moves; an unchanged size does
    // nothing. Unlike open, the new factor is not capped at 1, and the smaller of the two ratios
    // keeps the display's aspect.
    void resized(int w, int h) {
        if (w == width && h == height) {
            return;
        }
        width = std::max(1, w);
        height = std::max(1, h);
        const Rect display = displayFrame();
        factor = std::min(width / display.width(), height / display.height());
        cairo_xcb_surface_set_size(target, width, height);
        if (buffer) {
            cairo_surface_destroy(buffer);
            buffer = nullptr;
        }
        server.setNeedsDisplay();
    }

    void handle(xcb_generic_event_t* event) {
        auto& events = server.events();
        switch (event->response_type & ~0x80) { // synthetic events count the same
        // The last frame is copied again without composing.
        case XCB_EXPOSE:
            blit();
            break;
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
            pointerMoved(displayPoint(motion->event_x, motion->event_y));
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
            const Point p = displayPoint(button->event_x, button->event_y);
            const bool press = (event->response_type & ~0x80) == XCB_BUTTON_PRESS;
            // Only presses scroll, since X sends each notch as a press and a release: button 4
            // gives dy -16, 5 gives dy +16, 6 gives dx -16, 7 gives dx +16.
            if (button->detail >= 4 && button->detail <= 7) {
                // The wheel: buttons 4 and 5 up and down, 6 and 7 left and right.
                if (press) {
                    const double step[] = {-wheelStep, wheelStep};
                    events.scrollWheel(p, button->detail >= 6 ? step[button->detail - 6] : 0,
                                       button->detail <= 5 ? step[button->detail - 4] : 0);
                }
                break;
            }
            if (button->detail != 1 && button->detail != 3) {
                break; // extra buttons
            }
            const MouseButton which = button->detail == 1 ? MouseButton::left : MouseButton::right;
            const std::uint64_t flags = macModifierFlags(button->state);
            if (press) {
                events.mouseDown(p, which, flags);
                // A press saves the pointer at once instead of waiting for it to settle.
                events.savePointer();
            } else {
                events.mouseUp(p, which, flags);
            }
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            key(*reinterpret_cast<xcb_key_press_event_t*>(event),
                (event->response_type & ~0x80) == XCB_KEY_PRESS);
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            resized(configure->width, configure->height);
            break;
        }
        // The keyboard layout changed, so the keysym table is read again.
        case XCB_MAPPING_NOTIFY:
            keyboard = XKeyboardMapping::read(connection);
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Only the delete-window message is acted on, and only when the owner set a handler.
            if (message->data.data32[0] == deleteWindow && owner->onCloseRequest) {
                owner->onCloseRequest();
            }
            break;
        }
        default:
            break;
        }
    }

    // Drains every event xcb holds, not only those that woke the loop.
    void pump() {
        while (connected) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection);
            if (!event) {
                break;
            }
            handle(event);
            std::free(event);
        }
        // On a connection error the read source is removed so the loop stops watching a dead
        // descriptor; scheduleFrame and blit check connected, so nothing draws after.
        if (connected && xcb_connection_has_error(connection)) {
            connected = false; // the X server went away: go on headless
            loop.removeSource(source);
            source = 0;
        }
    }
};

// Needs a nonempty DISPLAY; the headless variable turns the presenter off only when it is exactly
// "1".
bool Presenter::isWanted(const Lookup& environment) {
    const auto display = environment("DISPLAY");
    const auto headless = environment("CORVELANE_HEADLESS");
    return display && !display->empty() && headless != "1";
}

Presenter::Presenter(WindowServer& server, runtime::RunLoop& loop, const std::string& displayName)
    : impl_(std::make_unique<Impl>(server, loop)) {
    // Set before any event can be dispatched to handle.
    impl_->owner = this;
    impl_->open(displayName);
    // The raw pointer stays valid for the observer's lifetime because ~Impl removes it.
    impl_->damageToken = server.addDamageObserver([impl = impl_.get()] { impl->scheduleFrame(); });
    // When the host state lives in a file, changes to that file request a redraw.
    if (const auto& file = server.host().file()) {
        impl_->watcher = std::make_unique<HostWatcher>(loop, *file, [&server] { server.setNeedsDisplay(); });
    }
    impl_->scheduleClock();
    // With no frame drawn yet this runs at once, showing the screen without waiting for damage.
    impl_->scheduleFrame();
}

Presenter::~Presenter() = default;

std::uint32_t Presenter::windowID() const {
    return impl_->window;
}

double Presenter::scale() const {
    return impl_->factor;
}

std::uint64_t Presenter::framesDrawn() const {
    return impl_->frames;
}

bool Presenter::isConnected() const {
    return impl_->connected;
}

} // namespace platform::screen
