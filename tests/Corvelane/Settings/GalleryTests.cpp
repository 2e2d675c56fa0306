// Renders the settings window, in its frame, light and dark, into the build tree's
// ui-gallery/settings folder for people to look at: every tab as a demo store shows it, the
// Backdrop page in each kind, a page scrolled, a pop-up open and a link selected, the hotkey field
// recording and refusing a key, the Switches page with a hotkey problem, and the update window in each phase.
// The window is titled by its selected tab, as the live one is (the snapshots title it "Settings").
// The checks here only make sure each picture was written and is not blank.
#include "Corvelane/Settings/BackdropPage.hpp"
#include "Corvelane/Settings/CuesPage.hpp"
#include "Corvelane/Settings/MenuBarPage.hpp"
#include "Corvelane/Settings/QuietPage.hpp"
#include "Corvelane/Settings/RunSheetsPage.hpp"
#include "Corvelane/Settings/SettingsTabs.hpp"
#include "Corvelane/Settings/StagePage.hpp"
#include "Corvelane/Settings/SwitchesPage.hpp"
#include "OstrelKit/UpdateUI/UpdateView.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "SettingsRig.hpp"

#include <filesystem>

namespace corvelane {
namespace {

using namespace platform::ui;
using testkit::SettingsRig;
namespace fs = std::filesystem;

const fs::path galleryDir = CORVELANE_SETTINGS_GALLERY_DIR;

void expectWritten(const fs::path& file) {
    EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_GT(fs::file_size(file), 5000u) << file;
}

// The settings window on `tab`, light and dark; `prepare` may change the store or press controls.
void writeWindow(const std::string& name, SettingsTab tab,
                 const std::function<void(SettingsRig&, TestDriver&)>& prepare = {}) {
    fs::create_directories(galleryDir);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SettingsRig rig(std::nullopt, true); // the demo store's settings and sample run sheets
        rig.store->setSettingsTab(tab);
        rig.show(
            [](StageStore& store, const SettingsServices& services) { return SettingsTabs(store, services); },
            OffscreenHost::Options{.size = Size{660, 660},
                                   .scale = 2,
                                   .colorScheme = scheme,
                                   .window = WindowFrame{tabLabel(tab)}});
        TestDriver driver(*rig.host);
        if (prepare) {
            prepare(rig, driver);
        }
        const fs::path file =
            galleryDir / (name + (scheme == ColorScheme::light ? "-light.png" : "-dark.png"));
        ASSERT_TRUE(rig.host->writePNG(file.string())) << file;
        expectWritten(file);
        // Closing the window ends a recording: showing another tab takes the field away.
        rig.store->setSettingsTab(tab == SettingsTab::stage ? SettingsTab::cues : SettingsTab::stage);
        rig.host->update();
    }
}

std::string tabName(SettingsTab tab) {
    return std::string(rawValues(tab)[static_cast<int>(tab)]);
}

TEST(SettingsGallery, EveryTabAsADemoStoreShowsIt) {
    for (const SettingsTab tab : allSettingsTabs) {
        writeWindow("tab-" + tabName(tab), tab);
    }
}

// Each page whole, as it scrolls, in a window tall enough to show all of it.
TEST(SettingsGallery, EveryPageFromTopToBottom) {
    const std::vector<std::pair<SettingsTab, testkit::Page>> pages{
        {SettingsTab::stage, [](StageStore& s, const SettingsServices&) { return StagePage(s); }},
        {SettingsTab::cues, [](StageStore& s, const SettingsServices& v) { return CuesPage(s, v); }},
        {SettingsTab::backdrop, [](StageStore& s, const SettingsServices& v) { return BackdropPage(s, v); }},
        {SettingsTab::menuBar, [](StageStore& s, const SettingsServices&) { return MenuBarPage(s); }},
        {SettingsTab::switches, [](StageStore& s, const SettingsServices& v) { return SwitchesPage(s, v); }},
        {SettingsTab::quiet, [](StageStore& s, const SettingsServices& v) { return QuietPage(s, v); }},
        {SettingsTab::runSheets, [](StageStore& s, const SettingsServices&) { return RunSheetsPage(s); }},
    };
    fs::create_directories(galleryDir);
    for (const auto& [tab, page] : pages) {
        for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            SettingsRig rig(std::nullopt, true);
            OffscreenHost host(
                [&rig, page = page] { return page(*rig.store, rig.services); },
                {.width = 660, .scale = 2, .colorScheme = scheme, .window = WindowFrame{tabLabel(tab)}});
            const fs::path file = galleryDir / ("page-" + tabName(tab) +
                                                (scheme == ColorScheme::light ? "-light.png" : "-dark.png"));
            ASSERT_TRUE(host.writePNG(file.string())) << file;
            expectWritten(file);
        }
    }
}

TEST(SettingsGallery, BackdropPageInEachKind) {
    for (const auto kind : BackdropStyle::allKinds) {
        writeWindow("backdrop-" + std::string(rawValue(kind)), SettingsTab::backdrop,
                    [kind](SettingsRig& rig, TestDriver&) {
                        rig.store->editSettings([kind](StageSettings& s) { s.backdropStyle.kind = kind; });
                    });
    }
}

// A page part way down with its scroller showing, a pop-up open over its button, and a cue link
// selected.
TEST(SettingsGallery, ScrolledOpenAndSelected) {
    writeWindow("stage-scrolled", SettingsTab::stage, [](SettingsRig& rig, TestDriver&) {
        rig.host->scroll({330, 400}, 0, 320);
    });
    writeWindow("stage-popup", SettingsTab::stage, [](SettingsRig& rig, TestDriver& driver) {
        rig.host->scroll({330, 400}, 0, 320);
        rig.host->advance(5); // the scroller has faded
        ASSERT_TRUE(driver.click("Time limit"));
    });
    writeWindow("cues-selected", SettingsTab::cues, [](SettingsRig& rig, TestDriver& driver) {
        rig.host->scroll({330, 400}, 0, 2000);
        rig.host->advance(5);
        const auto link = driver.find("corvelane://switch/darkMode/on")->frame;
        rig.host->pointerDown({link.minX() + 1, link.midY()});
        rig.host->pointerMoved({link.maxX() + 5, link.midY()});
        rig.host->pointerUp({link.maxX() + 5, link.midY()});
    });
}

TEST(SettingsGallery, HotkeyFieldRecordingRefusingAndTheStoresProblem) {
    const auto firstField = [](SettingsRig& rig, TestDriver&) {
        rig.clickNear("Hide Desktop Icons", "Hotkey");
    };
    writeWindow("hotkey-recording", SettingsTab::switches, firstField);
    writeWindow("hotkey-refused", SettingsTab::switches, [&firstField](SettingsRig& rig, TestDriver& driver) {
        firstField(rig, driver);
        rig.host->keyDown(KeyEvent::key(KeyCode::s));
    });
    ASSERT_EQ(localKeyMonitorCount(), 0u);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        testkit::LiveRig live;
        live.services->takenHotkeys = {1};
        SettingsRig rig(live.make());
        rig.store->registerHotkeys();
        rig.store->setSettingsTab(SettingsTab::switches);
        OffscreenHost host(
            [&rig] { return SettingsTabs(*rig.store, rig.services); },
            {.size = Size{660, 660}, .scale = 2, .colorScheme = scheme, .window = WindowFrame{"Switches"}});
        const fs::path file = galleryDir / (std::string("hotkey-problem") +
                                            (scheme == ColorScheme::light ? "-light.png" : "-dark.png"));
        ASSERT_TRUE(host.writePNG(file.string()));
        expectWritten(file);
    }
}

TEST(SettingsGallery, UpdateWindowInEachPhase) {
    ostrel::UpdateFeed feed;
    feed.version = "1.4";
    feed.url = "https://ostrel.example/corvelane";
    feed.notes = "Faster curtains, and the backdrop follows Spaces.";
    feed.download = ostrel::UpdateFeed::Download{"https://ostrel.example/Corvelane-1.4.zip", 1234, "c2ln"};
    ostrel::UpdateFeed bare = feed;
    bare.notes.reset();
    struct Shot {
        std::string name;
        ostrel::UpdaterPhase phase;
        bool inPlace = true;
    };
    const std::vector<Shot> shots{
        {"checking", ostrel::UpdaterPhase::checking()},
        {"up-to-date", ostrel::UpdaterPhase::upToDate()},
        {"available", ostrel::UpdaterPhase::available(feed)},
        {"available-move", ostrel::UpdaterPhase::available(bare), false},
        {"downloading", ostrel::UpdaterPhase::downloading(feed, 0.429)},
        {"ready", ostrel::UpdaterPhase::ready(feed)},
        {"failed", ostrel::UpdaterPhase::failed("The update’s signature didn’t match, so it wasn’t "
                                                "installed.")},
    };
    fs::create_directories(galleryDir);
    for (const Shot& shot : shots) {
        for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            testing_support::FakeUpdateModel model;
            model.state = shot.phase;
            model.inPlace = shot.inPlace;
            OffscreenHost host([&model] { return ostrel::UpdateView(model); },
                               {.width = 420,
                                .scale = 2,
                                .colorScheme = scheme,
                                .window = WindowFrame{.title = "Software Update",
                                                      .fullSizeContent = true,
                                                      .miniaturizable = false,
                                                      .zoomable = false}});
            const fs::path file = galleryDir / ("update-" + shot.name +
                                                (scheme == ColorScheme::light ? "-light.png" : "-dark.png"));
            ASSERT_TRUE(host.writePNG(file.string()));
            expectWritten(file);
        }
    }
}

} // namespace
} // namespace corvelane
