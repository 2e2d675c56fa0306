/*
 * Runs an open panel inside the app. beginOpenPanel makes a Panel that holds the options, the
 * callback and the selection, and a window whose content closure rebuilds the view from
 * Panel::content each time. content lists the current folder; clicking a row either moves to
 * another folder through show, which clears the selection, or selects a file, and both redisplay
 * the window. finish delivers the result once, because it empties done before closing the window,
 * so the close hook's own call to finish returns at once. The content closure shares ownership of
 * the Panel, and onClose holds it only weakly.
 */
#include "Platform/Screen/OpenPanel.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"

#include <algorithm>
#include <cctype>

namespace platform::screen {

namespace fs = std::filesystem;
using namespace ui;

namespace {

constexpr double panelWidth = 480, panelHeight = 360;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct Entry {
    std::string name;
    bool folder = false;
};

// Subfolders, then allowed files, each by name regardless of case; unreadable entries are skipped.
std::vector<Entry> listing(const fs::path& folder, const std::vector<std::string>& extensions) {
    std::vector<Entry> entries;
    std::error_code error;
    // The error_code forms never throw. A folder that cannot be opened sets error, so the loop
    // never runs and the panel shows "No pictures here". A failed step ends the listing there.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Names starting with "." are hidden entries and are left out.
        if (name.empty() || name.front() == '.') {
            continue;
        }
        // A separate error code keeps a failed status check on one entry from ending the loop;
        // that entry is simply left out.
        std::error_code kind;
        if (it->is_directory(kind)) {
            entries.push_back({name, true});
        } else if (it->is_regular_file(kind)) {
            // The extension comes with its dot and is lower-cased before substr(1) drops the dot:
            // "Photo.JPG" gives "jpg". A file with no extension is never listed.
            const std::string extension = lowered(it->path().extension().string());
            if (!extension.empty() &&
                std::find(extensions.begin(), extensions.end(), extension.substr(1)) != extensions.end()) {
                entries.push_back({name, false});
            }
        }
    }
    // Folders come before files; within each group names are compared lower-cased. Names that
    // differ only by case keep no particular order, since std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folder != b.folder ? a.folder : lowered(a.name) < lowered(b.name);
    });
    return entries;
}

struct Panel {
    OpenPanelOptions options;
    std::function<void(std::optional<fs::path>)> done;
    std::optional<std::string> selected;
    // This raw pointer is valid only while the window lives, which it does for as long as the
    // window's content keeps the panel.
    Window* window = nullptr; // the window owns the panel through its content

    // done is moved out and cleared before window->close(), which runs onClose and so calls finish
    // again; the guard makes that call return. The callback runs last, after the window has
    // closed.
    void finish(std::optional<fs::path> path) {
        if (!done) {
            return;
        }
        const auto callback = std::move(done);
        done = nullptr;
        window->close();
        callback(std::move(path));
    }

    // A selection names a file in the previous folder, so it is cleared whenever the folder
    // changes.
    void show(fs::path folder) {
        options.folder = std::move(folder);
        selected.reset();
        window->setNeedsDisplay();
    }

    // The button's closure copies entry, so it stays valid after the listing it came from is gone.
    View row(const Entry& entry, Panel* self) const {
        // Only files can be selected: a folder row never shows as selected.
        const bool isSelected = !entry.folder && selected == entry.name;
        const Color ink = isSelected ? Color::white : Color::secondary;
        return Button(
                   [self, entry] {
                       if (entry.folder) {
                           self->show(self->options.folder / entry.name);
                       } else {
                           self->selected = entry.name;
                           self->window->setNeedsDisplay();
                       }
                   },
                   // A folder leads somewhere: it ends in a chevron.
                   HStack({.spacing = 6},
                          {(entry.folder ? View(Spacer(0)) : Symbol("photo").foregroundStyle(ink))
                               .frame(16, std::nullopt),
                           Text(entry.name)
                               .lineLimit(1)
                               .foregroundStyle(isSelected ? Color::white : Color::primary),
                           Spacer(0),
                           entry.folder ? Symbol("chevron.right").foregroundStyle(ink) : View(EmptyView())})
                       .padding(EdgeInsets{3, 8, 3, 8})
                       .background(isSelected ? View(SystemColor::accent) : View(Color::clear))
                       .contentShape(RectangleShape()))
            .buttonStyle(PlainButtonStyle());
    }

    // The folder is read again each time the view is built, so the list shows the folder as it is
    // now.
    View content() {
        Panel* self = this;
        std::vector<View> rows;
        for (const auto& entry : listing(options.folder, options.extensions)) {
            rows.push_back(row(entry, self));
        }
        if (rows.empty()) {
            rows.push_back(Text("No pictures here").foregroundStyle(Color::secondary).padding(8));
        }
        // "/" equals its root path, and a relative single name such as "pics" has no parent. In
        // both cases "Enclosing Folder" is disabled.
        const bool atRoot = options.folder == options.folder.root_path() || !options.folder.has_parent_path();
        return VStack({.spacing = 10},
                      {HStack({Button("Enclosing Folder",
                                      [self] { self->show(self->options.folder.parent_path()); })
                                   .buttonStyle(BorderedButtonStyle())
                                   .disabled(atRoot),
                               Text(options.folder.string()).lineLimit(1).foregroundStyle(Color::secondary),
                               Spacer(0)}),
                       ScrollView(Axis::vertical,
                                  VStack({.alignment = HorizontalAlignment::leading, .spacing = 0}, rows))
                           .frame(FrameLimits{.maxWidth = infinity, .maxHeight = infinity})
                           .background(SystemColor::textBackground),
                       HStack({Spacer(0),
                               Button("Cancel", [self] { self->finish(std::nullopt); })
                                   .buttonStyle(BorderedButtonStyle())
                                   .keyboardShortcut(KeyboardShortcut::cancelAction),
                               Button("Open",
                                      [self] {
                                          // The button is also disabled with no selection; this
                                          // check keeps a click or Return from finishing with no
                                          // file.
                                          if (self->selected) {
                                              self->finish(self->options.folder / *self->selected);
                                          }
                                      })
                                   .buttonStyle(BorderedProminentButtonStyle())
                                   .keyboardShortcut(KeyboardShortcut::defaultAction)
                                   .disabled(!selected)})})
            .padding(14);
    }
};

} // namespace

std::shared_ptr<Window> beginOpenPanel(WindowServer& server, OpenPanelOptions options,
                                       std::function<void(std::optional<fs::path>)> done) {
    auto panel = std::make_shared<Panel>();
    panel->options = std::move(options);
    panel->done = std::move(done);
    auto window = std::make_shared<Window>(server, Rect(0, 0, panelWidth, panelHeight),
                                           StyleMask::titled | StyleMask::closable);
    panel->window = window.get();
    window->setTitle("Open");
    window->setLevel(WindowLevel::modalPanel);
    // The panel's state lives in the content, which the window keeps for as long as it is open.
    window->setContentView([panel] { return panel->content(); });
    // If the panel is already gone, closing the window does nothing.
    window->onClose = [weak = std::weak_ptr<Panel>(panel)] {
        if (const auto open = weak.lock()) {
            open->finish(std::nullopt); // the close button; does nothing once the panel has ended
        }
    };
    // With no main screen, the window keeps its origin at 0, 0.
    if (const auto screen = server.mainScreen()) {
        const Rect frame = window->frame();
        window->setFrameOrigin(
            Point(screen->frame.midX() - frame.width() / 2, screen->frame.midY() - frame.height() / 2));
    }
    // The app is activated first so the panel can become key and come to the front.
    server.activate();
    window->makeKeyAndOrderFront();
    return window;
}

} // namespace platform::screen
