#pragma once

// A settings page or the whole window over a demo store, with stand-ins for the Mac around it
// (pasteboard, workspace, open panel, desktop picture, updater), driven through the view kit.

#include "Corvelane/Settings/SettingsServices.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "Corvelane/Store/StoreFixture.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Support/FakeUpdateModel.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvelane::testkit {

using Page = std::function<platform::ui::View(StageStore&, const SettingsServices&)>;

struct SettingsRig {
    std::shared_ptr<StageStore> store;
    std::shared_ptr<FakeStageSystem> mac; // a demo store's Mac
    std::shared_ptr<testing_support::FakeUpdateModel> updates =
        std::make_shared<testing_support::FakeUpdateModel>();
    std::vector<std::string> copied;
    std::vector<std::string> opened;
    std::optional<std::string> chosenImage;
    int chooserRuns = 0;
    SettingsServices services;
    std::unique_ptr<platform::ui::OffscreenHost> host;
    ChangeSignal::Subscription redraw;
    int announcements = 0; // the store's will-change signals since the page was shown

    // A demo store with `settings` (the plain defaults unless given) and no sample run sheets.
    explicit SettingsRig(std::optional<StageSettings> settings = StageSettings(), bool sheets = false)
        : SettingsRig(StageStore::demo(demoMoment(), std::nullopt, std::move(settings), demoMac(), sheets)) {}

    // Over a store made elsewhere (a live one).
    explicit SettingsRig(std::shared_ptr<StageStore> made) : store(std::move(made)), mac(store->fake()) {
        services.copyText = [this](const std::string& text) { copied.push_back(text); };
        services.openApplication = [this](const std::string& path) { opened.push_back(path); };
        services.chooseImage = [this](const std::function<void(std::optional<std::string>)>& done) {
            ++chooserRuns;
            done(chosenImage);
        };
        services.updates = updates;
    }

    // Hosts `page` at the window's width, as tall as it needs, so every control is on screen.
    void show(Page page, std::optional<platform::ui::Size> size = std::nullopt) {
        show(std::move(page), platform::ui::OffscreenHost::Options{.width = 660, .size = size, .scale = 1});
    }

    void show(Page page, platform::ui::OffscreenHost::Options options) {
        redraw.reset();
        host = std::make_unique<platform::ui::OffscreenHost>([this, page] { return page(*store, services); },
                                                             std::move(options));
        redraw = store->willChange().subscribe([this] {
            ++announcements;
            host->invalidate();
        });
        host->update();
        announcements = 0;
    }

    platform::ui::TestDriver driver() { return platform::ui::TestDriver(*host); }

    std::vector<platform::ui::SemanticElement> all(const std::string& label) {
        std::vector<platform::ui::SemanticElement> found;
        for (auto& e : host->semantics()) {
            if (e.label == label || e.text == label) {
                found.push_back(e);
            }
        }
        return found;
    }

    // The element labelled `label` nearest below or beside the text `anchor` (a row's title):
    // how a person finds the control of one row among many alike.
    std::optional<platform::ui::SemanticElement> near(const std::string& anchor, const std::string& label) {
        const auto anchors = all(anchor);
        if (anchors.empty()) {
            return std::nullopt;
        }
        const double y = anchors.front().frame.midY();
        std::optional<platform::ui::SemanticElement> best;
        double distance = std::numeric_limits<double>::infinity();
        for (auto& e : all(label)) {
            const double d = std::abs(e.frame.midY() - y);
            if (e.frame.midY() >= anchors.front().frame.minY() - 4 && d < distance) {
                distance = d;
                best = e;
            }
        }
        return best;
    }

    bool clickAt(const platform::ui::SemanticElement& e) {
        host->pointerMoved(e.frame.center());
        host->pointerDown(e.frame.center());
        host->pointerUp(e.frame.center());
        return true;
    }

    // The first element whose label or text contains `part` (a button speaks all of its label's texts).
    std::optional<platform::ui::SemanticElement> containing(const std::string& part) {
        for (auto& e : host->semantics()) {
            if (e.label.find(part) != std::string::npos || e.text.find(part) != std::string::npos) {
                return e;
            }
        }
        return std::nullopt;
    }

    // Clicks the entry of the open menu or pop-up list named `title`.
    bool clickMenuItem(const std::string& title) {
        for (const auto& e : host->semantics()) {
            if (e.role == "menuitem" && (e.label == title || e.text == title)) {
                return clickAt(e);
            }
        }
        return false;
    }

    bool clickNear(const std::string& anchor, const std::string& label) {
        const auto e = near(anchor, label);
        return e && clickAt(*e);
    }
};

} // namespace corvelane::testkit
