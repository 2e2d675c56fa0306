#pragma once

#include "Platform/Host/FrameConstraint.hpp"
#include "Platform/Screen/Screen.hpp"
#include "Platform/Screen/Window.hpp"
#include "Platform/UI/Font.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::screen {

class WindowServer;

// An image as a status item shows it (NSImage): drawn on demand by a callback in its own points
// with the origin at the bottom left and y up, or a system symbol. A template image is drawn as a
// mask in the menu bar's ink, so it suits light and dark menu bars alike.
struct StatusImage {
    Size size;
    bool isTemplate = true;
    std::function<void(cairo_t* cr)> draw;
    std::optional<std::string> symbolName;
    std::string accessibilityDescription;

    static StatusImage symbol(std::string name, std::string description);
    static StatusImage drawn(Size size, bool isTemplate, std::function<void(cairo_t* cr)> draw,
                             std::string description);
};

// NSEvent.EventTypeMask bits a status item button sends its action on.
namespace EventMask {
constexpr std::uint64_t leftMouseDown = 1u << 1, leftMouseUp = 1u << 2, rightMouseDown = 1u << 3,
                        rightMouseUp = 1u << 4;
} // namespace EventMask

// The event a status item button's action sees (NSApp.currentEvent while it runs).
struct StatusItemEvent {
    MouseButton button = MouseButton::left;
    bool isMouseUp = true;
    std::uint64_t modifierFlags = 0;
};

class StatusItem;

// A status item's button (NSStatusBarButton). Every change redraws the menu bar.
class StatusBarButton {
public:
    const std::optional<StatusImage>& image() const { return image_; }
    void setImage(std::optional<StatusImage> image);
    const std::string& title() const { return title_; }
    const ui::Font& titleFont() const { return titleFont_; }
    // The title in the menu bar's font, or (attributedTitle) in a font of its own.
    void setTitle(std::string title, std::optional<ui::Font> font = std::nullopt);
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    // What assistive software reads: the label given, else the title, else the image's description.
    std::string accessibilityLabel() const;
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(std::string value) { accessibilityValue_ = std::move(value); }

    // The target-action pair, and the events that send it (EventMask bits).
    std::function<void(const StatusItemEvent&)> action;
    std::uint64_t sendActionOn = EventMask::leftMouseUp;

    // Where the button sits in the main screen's menu bar, in the displays' space; absent while
    // it is not in the visible part of the bar. What a popover shows relative to.
    std::optional<Rect> frameOnScreen() const;

private:
    friend class StatusItem;
    explicit StatusBarButton(StatusItem& item) : item_(item) {}

    StatusItem& item_;
    std::optional<StatusImage> image_;
    std::string title_;
    ui::Font titleFont_ = ui::Font::system(13);
    std::string toolTip_;
    std::string accessibilityLabel_;
    std::string accessibilityValue_;
};

class StatusBar;

// One item of the status bar (NSStatusItem).
class StatusItem {
public:
    static constexpr double variableLength = -1;
    static constexpr double squareLength = -2;

    StatusItem(StatusBar& bar, std::int64_t id, double length);
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    std::int64_t id() const { return id_; }
    double length() const { return length_; }
    void setLength(double length);
    // The name the system keeps the user's placement of the item under; naming the item puts it
    // back where the user last placed it.
    const std::string& autosaveName() const { return autosaveName_; }
    void setAutosaveName(std::string name);
    bool isVisible() const { return isVisible_; }
    void setVisible(bool visible);
    StatusBarButton& button() { return button_; }
    const StatusBarButton& button() const { return button_; }

private:
    friend class StatusBarButton;
    friend class StatusBar;

    StatusBar& bar_;
    std::int64_t id_;
    double length_;
    std::string autosaveName_;
    bool isVisible_ = true;
    StatusBarButton button_{*this};
};

// The system status bar (NSStatusBar.system): this app's items in the menu bar, standing in the
// host's list of status items beside the other apps'. A new item enters at the left end, and goes
// to its kept place once it is named.
class StatusBar {
public:
    // The menu bar's height: the one the window server keeps windows below.
    static constexpr double thickness = host::menuBarThickness;

    explicit StatusBar(WindowServer& server) : server_(server) {}
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    std::shared_ptr<StatusItem> statusItem(double length);
    void removeStatusItem(const std::shared_ptr<StatusItem>& item);
    // This app's item with that id, while it is in the bar.
    std::shared_ptr<StatusItem> item(std::int64_t id) const;
    // This app's items in the bar, oldest first.
    const std::vector<std::shared_ptr<StatusItem>>& items() const { return items_; }
    // Puts this app's `item` right beside its `other`, unless it is right of it already; the bar
    // keeps the places from then on, as after the user's ⌘-drag there.
    void placeRightOf(const StatusItem& item, const StatusItem& other);
    // Keeps the host's list of status items current, for other processes to read: the title of
    // each of this app's items, and where the main screen's menu bar shows each item, the other
    // apps' too (absent while it shows nowhere). Writes only what changed. Every change of an item
    // does it; the owner calls it when the bar may have moved its items (another item, the Focus
    // mark, the clock, a ⌘-drag).
    void recordItems();

    WindowServer& server() { return server_; }

private:
    friend class StatusBarButton;
    friend class StatusItem;
    // Redraws the bar and keeps the records current.
    void itemChanged();

    WindowServer& server_;
    std::vector<std::shared_ptr<StatusItem>> items_;
    std::int64_t nextID_ = 1;
};

} // namespace platform::screen
