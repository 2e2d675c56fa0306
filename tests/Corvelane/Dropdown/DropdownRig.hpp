#pragma once

#include "Corvelane/Dropdown/PopoverView.hpp"
#include "Corvelane/Store/StoreFixture.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvelane::testkit {

// A demo store over the demo Mac at the demo moment, with the demo settings unless given others.
inline std::shared_ptr<StageStore> demoStore(std::optional<StageSettings> settings = std::nullopt,
                                             bool sheets = false) {
    return StageStore::demo(demoMoment(), std::nullopt, std::move(settings), demoMac(), sheets);
}

// The dropdown hosted off-screen over a store, redrawn whenever the store announces a change, as
// the status item's popover hosts it: at its fitting height, or at `size` (a screen short of room).
class Dropdown {
public:
    explicit Dropdown(std::shared_ptr<StageStore> store,
                      platform::ui::ColorScheme scheme = platform::ui::ColorScheme::light,
                      std::optional<platform::ui::Size> size = std::nullopt)
        : store(std::move(store)),
          host([s = this->store] { return platform::ui::View(PopoverView{s}); },
               {.width = std::nullopt, .size = size, .scale = 2, .colorScheme = scheme}),
          driver(host), redraw_(this->store->willChange().subscribe([this] { host.invalidate(); })) {
        host.update();
    }
    Dropdown(const Dropdown&) = delete;
    Dropdown& operator=(const Dropdown&) = delete;

    std::shared_ptr<StageStore> store;
    platform::ui::OffscreenHost host;
    platform::ui::TestDriver driver;

    std::vector<platform::ui::SemanticElement> elements() {
        host.update();
        return driver.elements();
    }
    // Every text a person can read, in order (a button's label texts as one).
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& e : elements()) {
            if (!e.text.empty()) {
                out.push_back(e.text);
            }
        }
        return out;
    }
    bool shows(const std::string& text) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // The labels of the enabled buttons and switches, in order.
    std::vector<std::string> controls() {
        std::vector<std::string> out;
        for (const auto& e : elements()) {
            if ((e.role == "button" || e.role == "switch") && e.enabled) {
                out.push_back(e.label);
            }
        }
        return out;
    }
    std::optional<platform::ui::SemanticElement> find(const std::string& label) {
        host.update();
        return driver.find(label);
    }
    // Clicks the control and lets whatever it started settle.
    bool click(const std::string& label) {
        host.update();
        const bool clicked = driver.click(label);
        host.advance(2);
        return clicked;
    }

private:
    ChangeSignal::Subscription redraw_;
};

} // namespace corvelane::testkit
