/*
 * Keeps one process-wide registry of kit windows by id, together with the factory that builds
 * them. show fronts a visible window or asks the factory for a new one and registers it.
 */
#include "OstrelKit/Ostrel/WindowHost.hpp"

namespace ostrel {

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<HostedWindow>> windows;
    std::shared_ptr<WindowFactory> factory;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

} // namespace

void WindowHost::show(const std::string& id, const std::string& title, WindowSize size,
                      const Content& content) {
    auto& reg = registry();
    // A registered but invisible window falls through and is replaced by a newly built one.
    if (const auto found = reg.windows.find(id); found != reg.windows.end() && found->second->isVisible()) {
        found->second->bringToFront();
        return;
    }
    if (!reg.factory) {
        return;
    }
    // The content function runs only when a window is really built; a null function passes an
    // empty std::any.
    auto window = reg.factory->makeWindow(WindowRequest{title, size.width}, content ? content() : std::any{});
    // A factory that returns no window leaves any old entry in place.
    if (!window) {
        return;
    }
    reg.windows[id] = window;
    window->bringToFront();
}

void WindowHost::close(const std::string& id) {
    const auto& windows = registry().windows;
    if (const auto found = windows.find(id); found != windows.end()) {
        // The entry stays registered after closing; a later show replaces it.
        found->second->close();
    }
}

const std::map<std::string, std::shared_ptr<HostedWindow>>& WindowHost::windows() {
    return registry().windows;
}

void WindowHost::setFactory(std::shared_ptr<WindowFactory> factory) {
    registry().factory = std::move(factory);
}

void WindowHost::resetForTesting() {
    registry() = Registry{};
}

} // namespace ostrel
